// The entry point of the fixture programs and libraries: they are only ever read, never run for work.
extern "C" int __stdcall FixtureEntry(void*, unsigned long, void*) { return 1; }
extern "C" int FixtureMain() { return 0; }
