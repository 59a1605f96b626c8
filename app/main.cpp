#include <cstdio>

int main() {
    std::puts("Quillmere");
    return 0;
}
