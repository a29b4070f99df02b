// Placeholder entry point until the program spine lands.
int main() { return 0; }
