#pragma once

// Loading kernel files. furnsh_c takes any kernel: a text kernel goes into the pool, a
// meta-kernel (a text kernel assigning KERNELS_TO_LOAD) loads every kernel it lists, with
// "$SYMBOL" in the names replaced through PATH_SYMBOLS/PATH_VALUES and "+" joining a name
// continued on the next text; binary kernels are recognised by their DAF/DAS id word and kept
// on the list (their records are read by the ephemeris and pointing readers). A file named as a
// binary kernel (.bsp, .bc, .bpc, .bds, .bes) must hold one, and a text kernel must have a
// "\begindata" line: an empty file or a web page saved as a kernel is refused. unload_c removes a
// kernel and, for a meta-kernel, every kernel it brought; ktotal_c counts what furnsh_c loaded.
// spklef_c, pcklof_c and cklpf_c (and their unloaders) keep binary files apart from that list.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace spice::toolkit {

namespace daf {
class DafFile;
}

void furnsh_c(const std::string& file);
void unload_c(const std::string& file);
/// Kernels loaded by furnsh_c of the kinds named ("SPK", "CK", "PCK", "EK", "TEXT", "META",
/// "ALL"; several may be given separated by blanks).
int ktotal_c(std::string_view kind);
/// Clears the kernel list, the binary files and the pool.
void kclear_c();

int spklef_c(const std::string& file);
void spkuef_c(int handle);
int pcklof_c(const std::string& file);
void pckuof_c(int handle);
int cklpf_c(const std::string& file);
void ckupf_c(int handle);

/// The binary kernels of a kind ("SPK", "CK", "PCK") loaded by either route, in load order
/// (later files take precedence).
std::vector<std::shared_ptr<const daf::DafFile>> loadedDafFiles(std::string_view kind);
/// Advances whenever a binary kernel is loaded or unloaded.
std::uint64_t kernelGeneration();

namespace detail {
/// The kernel type from the start of a file: "SPK", "CK", "PCK", "EK" (DAF/DAS id words),
/// "TEXT" (anything else that is text), or "" for binary data of no known kind.
std::string sniffKernelType(std::string_view head);
} // namespace detail

} // namespace spice::toolkit
