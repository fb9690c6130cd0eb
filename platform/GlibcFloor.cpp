// platform/GlibcFloor.cpp
//
// Lets the Linux shared object load on C libraries as old as version 2.28. The compiler's C++ runtime
// and its unwinder are linked into the shared object, and the copies that come with the build
// machine's compiler ask the C library for things it gained only later: a randomness source for
// std::random_device, a fast lookup of the object that holds a code address, a flag that tells
// whether the process is single-threaded, and the threads functions under the names they took when
// they moved into the C library. Each is defined here from what 2.28 already offers, hidden, so the
// linker binds the runtime's references to these definitions and the shared object asks nothing newer
// of the C library. Linked into the Linux shared library only; no other code calls these.
//
// A definition is made only when the C library being built against declares the name, that is, when
// the runtime of such a build can ask for it.
#include <dlfcn.h>
#include <link.h>
#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>

#define TESSALINE_HIDDEN __attribute__((visibility("hidden")))

#if __GLIBC_PREREQ(2, 36)
// Returns 32 random bits from the kernel's generator. std::random_device is its only caller in the
// runtime, and the library has no use for it. The C library ends the process when no randomness can
// be had; so does this.
extern "C" TESSALINE_HIDDEN std::uint32_t arc4random() noexcept {
  std::uint32_t value;
  if (getentropy(&value, sizeof value) != 0) std::abort();
  return value;
}
#endif

#if __GLIBC_PREREQ(2, 35)
#if DLFO_STRUCT_HAS_EH_DBASE || DLFO_STRUCT_HAS_EH_COUNT
#error "this processor's unwinder needs fields of dl_find_object that are not filled in here"
#endif

namespace {

// What the walk over the loaded objects looks for and what it found.
struct FindObjectSearch {
  ElfW(Addr) address;
  dl_find_object* result;
  bool found;
};

// Called for each loaded object: when its mapping, from its lowest loaded segment to the end of its
// highest, holds the address, fills in the result (those bounds and its exception-frame header) and
// ends the walk.
int fVisitObject(dl_phdr_info* object, std::size_t, void* data) {
  FindObjectSearch* search = static_cast<FindObjectSearch*>(data);
  ElfW(Addr) start = ~static_cast<ElfW(Addr)>(0);
  ElfW(Addr) end = 0;
  void* frameHeader = nullptr;
  for (ElfW(Half) k = 0; k < object->dlpi_phnum; ++k) {
    const ElfW(Phdr)& segment = object->dlpi_phdr[k];
    const ElfW(Addr) first = object->dlpi_addr + segment.p_vaddr;
    if (segment.p_type == PT_LOAD) {
      const ElfW(Addr) past = first + segment.p_memsz;
      if (first < start) start = first;
      if (past > end) end = past;
    } else if (segment.p_type == PT_GNU_EH_FRAME) {
      frameHeader = reinterpret_cast<void*>(first);
    }
  }
  if (search->address < start || search->address >= end) return 0;
  search->result->dlfo_flags = 0;
  search->result->dlfo_map_start = reinterpret_cast<void*>(start);
  search->result->dlfo_map_end = reinterpret_cast<void*>(end);
  search->result->dlfo_link_map = nullptr;
  search->result->dlfo_eh_frame = frameHeader;
  search->found = true;
  return 1;
}

}  // namespace

// Finds the loaded object whose mapping holds address and fills in *result: the bounds of its mapping
// and the address of its exception-frame header (null when it has none). Returns 0, or -1 when no
// loaded object holds the address. The unwinder, the one caller, reads neither the flags nor the link
// map; the link map is left null.
extern "C" TESSALINE_HIDDEN int _dl_find_object(void* address, dl_find_object* result) noexcept {
  FindObjectSearch search = {reinterpret_cast<ElfW(Addr)>(address), result, false};
  dl_iterate_phdr(fVisitObject, &search);
  return search.found ? 0 : -1;
}
#endif

#if __GLIBC_PREREQ(2, 32)
// Tells the C++ runtime whether the process runs one thread only, so that it may skip atomic
// operations. Always 0: a virtual machine runs many threads, and with 0 the runtime always takes
// the atomic way, which is right in every process.
extern "C" {
TESSALINE_HIDDEN char __libc_single_threaded = 0;
}
#endif

#if __GLIBC_PREREQ(2, 34)
namespace {

// The states of a pthread_once_t, which starts at PTHREAD_ONCE_INIT (0).
constexpr int kOnceNotRun = 0;
constexpr int kOnceRunning = 1;
constexpr int kOnceDone = 2;
static_assert(PTHREAD_ONCE_INIT == kOnceNotRun, "a fresh pthread_once_t reads as not run");

}  // namespace

// Runs init once for each control word, however many threads call at the same time: the first
// caller runs it, the others wait until it has returned. Returns 0. The unwinder uses it to set up
// its tables once; init must not throw and the calling thread is not cancelled while it runs.
extern "C" TESSALINE_HIDDEN int pthread_once(pthread_once_t* control, void (*init)()) {
  if (__atomic_load_n(control, __ATOMIC_ACQUIRE) == kOnceDone) return 0;
  int expected = kOnceNotRun;
  if (__atomic_compare_exchange_n(control, &expected, kOnceRunning, false, __ATOMIC_ACQUIRE,
                                  __ATOMIC_ACQUIRE)) {
    init();
    __atomic_store_n(control, kOnceDone, __ATOMIC_RELEASE);
    return 0;
  }
  while (__atomic_load_n(control, __ATOMIC_ACQUIRE) != kOnceDone) sched_yield();
  return 0;
}

// The C++ runtime takes the presence of this function as the sign that threads may be running, and
// so guards its tables with locks and pthread_once; it never calls it. A call gets EAGAIN, the
// answer for "no key can be made now".
extern "C" TESSALINE_HIDDEN int __pthread_key_create(pthread_key_t*, void (*)(void*)) {
  return EAGAIN;
}
#endif
