#include <cstdio>

int main() {
  std::puts("zarvo 0.10.1");
  return 0;
}
