#pragma once
// How the process asks the system for memory: a run that cleans or reads
// large fields allocates many blocks of megabytes on several threads, and
// the C library would otherwise keep blocks freed by one field's work in
// its per-thread pools (after the first large free it stops mapping such
// blocks on their own), so that the next field's work takes fresh memory
// beside them and the process's peak grows with each field.
namespace tarvel {

// Blocks of 16 MiB and more are mapped each on its own and given back to
// the system when freed; smaller ones come from the pools, which give back
// a free top beyond 4 MiB. Call once at the start of a program, before its
// threads start. Does nothing where the C library has no such setting.
void returnLargeBlocksToSystem();

// Gives the free pages inside every pool back to the system (not only a
// free top): for a thread that is done with a large piece of work whose
// freed buffers lie between blocks it hands on. Does nothing where the C
// library has no such call.
void returnFreePoolPages();

}  // namespace tarvel
