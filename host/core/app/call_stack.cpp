#include "host/core/app/call_stack.hpp"

#include <dlfcn.h>
#include <execinfo.h>

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace uk {

// glibc's backtrace needs no extra library (Boost.Stacktrace would need libbacktrace or an
// addr2line child process for better names). Frames of exported functions come with their
// names; the rest as module+offset, which addr2line turns into a source line afterwards.
namespace {

constexpr int maxFrames = 64;

struct Frames {
    void* at[maxFrames];
    int count = 0;
};

thread_local Frames lastThrow;

// "module(mangled+0x1f) [addr]" with the C++ name spelled out.
std::string readable(const std::string& frame) {
    const auto open = frame.find('(');
    const auto plus = frame.find('+', open);
    if (open == std::string::npos || plus == std::string::npos || plus == open + 1) return frame;
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> name(
        abi::__cxa_demangle(frame.substr(open + 1, plus - open - 1).c_str(), nullptr, nullptr, &status), &std::free);
    if (status != 0 || !name) return frame;
    return frame.substr(0, open + 1) + name.get() + frame.substr(plus);
}

}  // namespace

std::string thrownStack() {
    const Frames& f = lastThrow;
    std::unique_ptr<char*, decltype(&std::free)> names(::backtrace_symbols(f.at, f.count), &std::free);
    std::string text;
    // Frame 0 is the hook below.
    for (int i = 1; i < f.count; ++i) {
        text += names ? readable(names.get()[i]) : "?";
        text += '\n';
    }
    return text;
}

}  // namespace uk

// Every C++ throw passes through here first, so the stack is taken where the failure happened
// (the same technique as Boost.Stacktrace's from_current_exception, which arrived after Boost
// 1.81). Only the raw addresses are kept; naming them waits until a stack is logged.
// The type is void* as in the compiler's own built-in declaration.
extern "C" [[noreturn]] void __cxa_throw(void* object, void* type, void (*destroy)(void*)) {
    using Throw = void (*)(void*, void*, void (*)(void*));
    static const auto next = reinterpret_cast<Throw>(::dlsym(RTLD_NEXT, "__cxa_throw"));
    uk::lastThrow.count = ::backtrace(uk::lastThrow.at, uk::maxFrames);
    next(object, type, destroy);
    std::abort();
}
