/*
 * Prints a handheld database file as text or as one JSON object. The file is walked once with an
 * empty callback to validate it and read its header, then walked again to print. When the header
 * names one of the ten tables and is not a resource, a RecordDecoder loads each record into a
 * scratch store through the table's own decoder and reads the row back as typed fields. Decode
 * failures do not stop the dump: they are shown in place, gathered, and reported on stderr at the
 * end with status 1.
 */
#include "cli/dump.h"

#include <optional>

#include "cli/commands.h"
#include "cli/common.h"

#include <cmath>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

#include "cli/format.h"
#include "exchange/transfer.h"
#include "fsutil/tempfolder.h"
#include "pdb/container.h"
#include "pdb/records.h"
#include "store/datamodule.h"
#include "store/paths.h"
#include "store/schema.h"
#include "text/codepage.h"

namespace quillet::cli {
namespace {

namespace fs = std::filesystem;

constexpr int kTableCount = 10;


// Index 0..9 of the table whose handheld database bears this name, or -1.
int tableOf(const std::string& databaseName) {
  for (int i = 0; i < kTableCount; ++i) {
    if (databaseName == exchange::HandheldDatabaseName(i)) return i;
  }
  return -1;
}

struct FieldValue {
  const ColumnDef* column;
  Variant value;
};

// Decodes records with the table's own decoder into a store of its own, in a fresh
// temporary folder that is removed afterwards, and reads each row back. The folder is also
// the store's program folder, so opening can never fall back to another store file.
class RecordDecoder {
 public:
  // An empty path from PrivateTempFolder is how a failed creation shows, and becomes a FileError
  // naming the system temporary folder.
  explicit RecordDecoder(int table) : table_(table), scratch_("quillet-dump-") {
    if (scratch_.path().empty()) throw FileError("cannot create a temporary folder in " + SystemTempFolder(), 0);
    folder_ = scratch_.path();
    dm_ = std::make_unique<TDM>(ui_, (folder_ / kStoreFileName).string(), folder_.string());
    dm_->DataModuleCreate();
    // One transaction for all rows.
    batch_.emplace(*dm_);
  }
  ~RecordDecoder() {
    // The batch ends before the data module closes, and both happen before scratch_, declared
    // first, removes the folder.
    batch_.reset();
    dm_.reset();  // the store is closed before its folder goes
  }
  RecordDecoder(const RecordDecoder&) = delete;
  RecordDecoder& operator=(const RecordDecoder&) = delete;

  // The fields of the row the record becomes; raises the decoder's error.
  std::vector<FieldValue> decode(const std::uint8_t* data, std::uint32_t length) {
    TKADaoTable& view = dm_->DataView(table_);
    const int before = view.RecordCount();
    try {
      pdb::kTableLayouts[table_].decode(data, length);
    } catch (...) {
      // A decoder that failed mid-row leaves the view inserting or editing. Cancelling before the
      // rethrow keeps the next record from starting inside that row.
      if (view.state() == TKADaoTable::State::Insert || view.state() == TKADaoTable::State::Edit) view.Cancel();
      throw;
    }
    // One record must add exactly one row. With 3 rows before, a good decode leaves 4, so row 3
    // equals before. No row gives 2 and two rows give 4, and both are rejected.
    const int row = view.RecordCount() - 1;
    if (row != before) throw StoreError("the record gave no row");
    std::vector<FieldValue> fields;
    const auto& columns = view.Columns();
    fields.reserve(columns.size());
    for (std::size_t c = 0; c < columns.size(); ++c) {
      // One entry per column in the view's order, each pointing into view.Columns() for its type
      // and name.
      fields.push_back({&columns[c], view.Value(row, static_cast<int>(c))});
    }
    return fields;
  }

 private:
  int table_;
  PrivateTempFolder scratch_;  // holds the store; removed last
  fs::path folder_;
  // Declared before dm_, so it is built before the data module that is given it and destroyed
  // after it.
  HeadlessStoreUi ui_;
  std::unique_ptr<TDM> dm_;
  std::optional<BatchModeGuard> batch_;
};

std::string plainValue(const FieldValue& f) {
  const Variant& v = f.value;
  // Empty values print as (empty) here and as null in JSON, whatever the column type.
  if (v.isEmpty()) return "(empty)";
  switch (f.column->type) {
    case FieldType::Text:
    case FieldType::Memo:
      return quotedText(text::cp1251ToUtf8(v.toText()));
    case FieldType::Boolean:
      return v.toInteger() != 0 ? "True" : "False";
    case FieldType::DateTime: {
      const double day = v.toFloat();
      // A non-finite date has no calendar text, so only the number prints; a finite one prints
      // both, with the day count in brackets.
      if (!std::isfinite(day)) return jsonNumber(day);
      return dayCountText(day) + " (" + jsonNumber(day) + ")";
    }
    case FieldType::Float:
      // Non-finite floats fall back to std::to_string, which prints nan or inf.
      return std::isfinite(v.toFloat()) ? jsonNumber(v.toFloat()) : std::to_string(v.toFloat());
    case FieldType::Integer:
      return std::to_string(v.toInteger());
  }
  return v.toText();
}

std::string jsonValue(const FieldValue& f) {
  const Variant& v = f.value;
  if (v.isEmpty()) return "null";
  switch (f.column->type) {
    case FieldType::Text:
    case FieldType::Memo:
      return jsonString(text::cp1251ToUtf8(v.toText()));
    case FieldType::Boolean:
      return v.toInteger() != 0 ? "true" : "false";
    case FieldType::DateTime: {
      const double day = v.toFloat();
      // JSON has no NaN or infinity, so such a date becomes null.
      return std::isfinite(day) ? jsonString(dayCountText(day)) : "null";
    }
    case FieldType::Float:
      return jsonNumber(v.toFloat());
    case FieldType::Integer:
      return std::to_string(v.toInteger());
  }
  return jsonString(v.toText());
}

std::string recordLine(int index, const pdb::RecordInfo& info) {
  char buf[160];
  std::snprintf(buf, sizeof buf, "Record %d: offset %u, attributes 0x%02X, unique ID %u, length %u\n", index,
                info.offset, info.attributes, info.uniqueId, info.length);
  return buf;
}

std::string headerText(const pdb::Header& h) {
  char buf[96];
  std::string s;
  s += "Name: " + quotedText(text::cp1251ToUtf8(h.name)) + "\n";
  // Bit 0 of the attributes is what dump treats as the resource flag; such files are never
  // decoded.
  std::snprintf(buf, sizeof buf, "Attributes: 0x%04X%s\n", h.attributes, (h.attributes & 1) ? " (resource)" : "");
  s += buf;
  s += "Version: " + std::to_string(h.version) + "\n";
  s += "Creation date: " + std::to_string(h.creationDate) + " (" + palmTimeText(h.creationDate) + " UTC)\n";
  s += "Modification date: " + std::to_string(h.modificationDate) + " (" + palmTimeText(h.modificationDate) +
       " UTC)\n";
  s += "Type: " + quotedText(text::cp1251ToUtf8(h.type)) + "\n";
  s += "Creator: " + quotedText(text::cp1251ToUtf8(h.creator)) + "\n";
  s += "Records: " + std::to_string(h.recordCount) + "\n";
  return s;
}

std::string headerJson(const pdb::Header& h) {
  // The object is left open: dump appends the records, rows and errors and closes it with the
  // final brace.
  std::string s = "{";
  s += "\"name\":" + jsonString(text::cp1251ToUtf8(h.name));
  s += ",\"type\":" + jsonString(text::cp1251ToUtf8(h.type));
  s += ",\"creator\":" + jsonString(text::cp1251ToUtf8(h.creator));
  s += ",\"attributes\":" + std::to_string(h.attributes);
  s += ",\"version\":" + std::to_string(h.version);
  s += ",\"creationDate\":" + std::to_string(h.creationDate);
  s += ",\"modificationDate\":" + std::to_string(h.modificationDate);
  s += ",\"recordCount\":" + std::to_string(h.recordCount);
  return s;
}

std::string rowJson(const std::vector<FieldValue>& fields) {
  std::string s = "{";
  for (std::size_t k = 0; k < fields.size(); ++k) {
    if (k) s += ",";
    s += jsonString(fields[k].column->name) + ":" + jsonValue(fields[k]);
  }
  return s + "}";
}

}  // namespace

int dump(const std::string& path, bool json, std::FILE* out, std::FILE* err) {
  // First walk: the header, and whether the file is whole, before anything is printed.
  pdb::Header header;
  try {
    // The empty callback makes this a validation pass, so nothing is printed unless the whole file
    // reads. Format errors give status 1, any other failure 2.
    header = pdb::inspectPdb(path, [](const pdb::RecordInfo&, const std::uint8_t*) {});
  } catch (const pdb::FormatError& e) {
    write(err, path + ": damaged file: " + e.what() + "\n");
    return 1;
  } catch (const std::exception& e) {
    write(err, path + ": " + e.what() + "\n");
    return 2;
  }

  // Resource files and unknown names get no decoder, and each record's bytes print in hex instead.
  const int table = (header.attributes & 1) ? -1 : tableOf(header.name);
  std::unique_ptr<RecordDecoder> decoder;
  if (table >= 0) {
    try {
      decoder = std::make_unique<RecordDecoder>(table);
    } catch (const std::exception& e) {
      write(err, std::string("cannot open a store to decode the records: ") + e.what() + "\n");
      return 2;
    }
  }

  int status = 0;
  std::vector<std::pair<int, std::string>> decodeErrors;
  try {
    if (!json) {
      write(out, headerText(header));
      int index = 0;
      pdb::inspectPdb(path, [&](const pdb::RecordInfo& info, const std::uint8_t* data) {
        std::string s = recordLine(index, info);
        if (decoder) {
          try {
            // Each record is decoded on its own; a failure shows as an error line in place of the
            // fields and is kept for stderr.
            for (const FieldValue& f : decoder->decode(data, info.length)) {
              s += "  " + f.column->name + ": " + plainValue(f) + "\n";
            }
          } catch (const std::exception& e) {
            s += std::string("  error: ") + e.what() + "\n";
            decodeErrors.emplace_back(index, e.what());
          }
        } else {
          s += "  data: " + hexBytes(data, info.length) + "\n";
        }
        write(out, s);
        ++index;
      });
    } else {
      write(out, headerJson(header));
      write(out, ",\"records\":[");
      int index = 0;
      pdb::inspectPdb(path, [&](const pdb::RecordInfo& info, const std::uint8_t* data) {
        std::string s = index ? "," : "";
        s += "{\"offset\":" + std::to_string(info.offset) + ",\"attributes\":" + std::to_string(info.attributes) +
             ",\"uniqueId\":" + std::to_string(info.uniqueId) + ",\"length\":" + std::to_string(info.length) +
             ",\"hex\":\"" + hexBytes(data, info.length) + "\"}";
        write(out, s);
        ++index;
      });
      write(out, "]");
      if (decoder) {
        // Rows line up with records: a record that did not decode has null here.
        write(out, ",\"rows\":[");
        // A further walk over the file, so the rows array follows the whole records array. Each
        // decode adds another row to the scratch store.
        index = 0;
        pdb::inspectPdb(path, [&](const pdb::RecordInfo& info, const std::uint8_t* data) {
          std::string s = index ? "," : "";
          try {
            s += rowJson(decoder->decode(data, info.length));
          } catch (const std::exception& e) {
            s += "null";
            decodeErrors.emplace_back(index, e.what());
          }
          write(out, s);
          ++index;
        });
        write(out, "]");
        // The errors array appears only when some record failed, each entry with the record index
        // and message.
        if (!decodeErrors.empty()) {
          write(out, ",\"errors\":[");
          for (std::size_t k = 0; k < decodeErrors.size(); ++k) {
            write(out, (k ? ",{\"record\":" : "{\"record\":") + std::to_string(decodeErrors[k].first) +
                           ",\"message\":" + jsonString(decodeErrors[k].second) + "}");
          }
          write(out, "]");
        }
      }
      write(out, "}\n");
    }
  } catch (const std::exception& e) {
    // The file changed between the walks.
    write(out, "\n");
    // The newline ends the partial output on stdout before the damage is reported, with status 1
    // as in the first walk.
    write(err, path + ": damaged file: " + e.what() + "\n");
    return 1;
  }
  // Decode errors come after the whole dump, as "PATH: record N: message", and make the status 1
  // even though every record was printed.
  for (const auto& [index, message] : decodeErrors) {
    write(err, path + ": record " + std::to_string(index) + ": " + message + "\n");
    status = 1;
  }
  return status;
}

}  // namespace quillet::cli

namespace quillet::cli {

// Reads the required operand and --json and writes to the standard streams. Its return is the exit
// status: 0, 1 for damage or decode errors, or 2 when the file or the scratch store cannot be
// opened.
int runDump(const Parsed& args) { return dump(*args.operand, args.has(kJson), stdout, stderr); }

}  // namespace quillet::cli
