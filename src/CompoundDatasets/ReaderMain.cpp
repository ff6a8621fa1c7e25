// The reader program of HDF5 files from outside, run by this program as a child process (see
// IsolatedReader.hpp): the file is its one argument, the plan arrives on standard input, the
// framed group tree leaves on standard output.

#include "CompoundDatasets/IsolatedReader.hpp"

int main(int argc, char** argv) { return compounddatasets::runReaderProgram(argc, argv); }
