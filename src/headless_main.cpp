// korvant-headless: the program on the headless backend.
int main() { return 0; }
