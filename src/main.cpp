// KORVANT in a real window.
int main() { return 0; }
