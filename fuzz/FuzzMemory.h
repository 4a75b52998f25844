#pragma once
// Included once by every fuzz target.
//
// AddressSanitizer keeps freed memory in a quarantine of 256 MiB by default,
// spread over the size classes that the inputs happen to use; over a long
// run its resident size grew to about 900 MiB for targets whose inputs make
// many small strings, though nothing leaked. A quarantine of 32 MiB still
// holds every block freed while one input runs (a use after free is caught),
// and keeps a run of millions of inputs within a flat few hundred MiB.

extern "C" const char *__asan_default_options() // NOLINT: the runtime's name
{
    return "quarantine_size_mb=32";
}
