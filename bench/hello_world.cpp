// SPDX-License-Identifier: MIT
// The floor for a whole process: a C++ program that prints one line, built with the same
// compiler, flags and standard library as tilewise-cli (see process_bench.sh).
#include <cstdio>

int main() {
  std::puts("hello, world");
  return 0;
}
