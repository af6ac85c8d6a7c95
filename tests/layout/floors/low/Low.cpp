// A lower floor that calls up into the floor above it.
int High();
int Low() { return High() + 1; }
