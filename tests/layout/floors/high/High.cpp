// Calls down into the lower floor's Low, which calls High back, so each floor depends on the
// other.
int Low();
int High() { return 1; }
// Gives 2, since Low() adds 1 to High()'s 1.
int HighThroughLow() { return Low(); }
