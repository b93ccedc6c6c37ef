// A program for the shell tests: writes its working directory and then each argument on a
// line of its own into the file $PROBE_OUT, complete once it appears.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
  const char* out = std::getenv("PROBE_OUT");
  if (!out) return 1;
  std::string partial = std::string(out) + ".partial";
  FILE* f = std::fopen(partial.c_str(), "w");
  if (!f) return 1;
  char cwd[4096];
  std::fprintf(f, "%s\n", ::getcwd(cwd, sizeof cwd) ? cwd : "?");
  for (int i = 1; i < argc; ++i) std::fprintf(f, "%s\n", argv[i]);
  std::fclose(f);
  return std::rename(partial.c_str(), out) == 0 ? 0 : 1;
}
