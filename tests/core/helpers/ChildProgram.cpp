// A child program for the process tests. Options, done in order:
//   --out N / --err N   write N bytes ('o' / 'e') to stdout / stderr
//   --args              write each further argument on its own line to stdout
//   --cwd               write the current folder to stdout
//   --env NAME          write NAME's value (or "<unset>") to stdout
//   --sleep MS          sleep
//   --kill              end by SIGKILL
//   --exit CODE         end with CODE
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

static void WriteBytes(FILE* f, long n, char c) {
  std::string block(65536, c);
  while (n > 0) {
    const long k = n < 65536 ? n : 65536;
    fwrite(block.data(), 1, static_cast<size_t>(k), f);
    n -= k;
  }
  fflush(f);
}

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    const char* v = i + 1 < argc ? argv[i + 1] : "0";
    if (!strcmp(a, "--out")) {
      WriteBytes(stdout, atol(v), 'o');
      ++i;
    } else if (!strcmp(a, "--err")) {
      WriteBytes(stderr, atol(v), 'e');
      ++i;
    } else if (!strcmp(a, "--args")) {
      for (++i; i < argc; ++i) printf("%s\n", argv[i]);
    } else if (!strcmp(a, "--cwd")) {
      char buf[4096];
      printf("%s\n", getcwd(buf, sizeof buf) ? buf : "?");
    } else if (!strcmp(a, "--env")) {
      const char* e = getenv(v);
      printf("%s\n", e ? e : "<unset>");
      ++i;
    } else if (!strcmp(a, "--sleep")) {
      fflush(stdout);
      usleep(static_cast<useconds_t>(atol(v)) * 1000);
      ++i;
    } else if (!strcmp(a, "--kill")) {
      fflush(stdout);
      raise(SIGKILL);
    } else if (!strcmp(a, "--exit")) {
      fflush(stdout);
      return atoi(v);
    }
  }
  return 0;
}
