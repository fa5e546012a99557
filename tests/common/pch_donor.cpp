// The program that compiles the test programs' precompiled headers once
// (see cmake/testpch.cmake); it is never run.
int main() { return 0; }
