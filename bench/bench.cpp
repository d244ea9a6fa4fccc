// Benchmarks of the program's hot paths, run on demand.
int main() { return 0; }
