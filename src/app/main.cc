// Natter's entry: builds the terminal platform and runs the start-up
// sequence on it.
int main() { return 0; }
