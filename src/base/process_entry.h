// The entry both programs share. Linking the `process_entry` library supplies main, which brings
// SDL up with no subsystem, runs the program's SDL_main and exits with its result; on the way
// out SDL is shut down and then standard output and standard error are closed, so that nothing
// written is lost. A program defines SDL_main and no main of its own.
#ifndef BASE_PROCESS_ENTRY_H_
#define BASE_PROCESS_ENTRY_H_

int SDL_main(int argc, char** argv);

#endif  // BASE_PROCESS_ENTRY_H_
