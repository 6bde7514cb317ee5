// The floor for the start-up benchmarks: a C++ program linked with the standard library, as tarn
// is, that writes one line and ends.

#include <iostream>

int main() { std::cout << "\n"; }
