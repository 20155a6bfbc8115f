// quillet-cli-docs: writes quillet-cli's manual page or bash completion from its command
// table at build time. Not installed.
#include <cstdio>
#include <string>
#include <string_view>

#include "cli/docs.h"

int main(int argc, char** argv) {
  if (argc != 4 || (std::string_view(argv[1]) != "man" && std::string_view(argv[1]) != "bash")) {
    std::fputs("Usage: quillet-cli-docs man|bash VERSION OUTPUT\n", stderr);
    return 2;
  }
  const std::string text =
      std::string_view(argv[1]) == "man" ? quillet::cli::manPage(argv[2]) : quillet::cli::bashCompletion();
  std::FILE* f = std::fopen(argv[3], "wb");
  if (!f) {
    std::perror(argv[3]);
    return 1;
  }
  const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  if (std::fclose(f) != 0 || !written) {
    std::perror(argv[3]);
    return 1;
  }
  return 0;
}
