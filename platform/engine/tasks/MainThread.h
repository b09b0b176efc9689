#pragma once
// The one main-thread check of the engine and the system code. Any thread may ask.
#include <string_view>

namespace Engine {

// True on the thread of the current (or last) runtime.
bool IsMainThread();

namespace detail {
// Aborts with a message when a runtime runs and the caller is not on its main
// thread; what names the type for the message. Used through the macro below,
// which debug builds only compile in.
void CheckMainThread(std::string_view what);

// T's name as the compiler spells it ("Engine::WeakPtr<Foo>"), for the
// check's message of a template, which has no name of its own to give.
template <typename T> constexpr std::string_view TypeNameOf() {
    constexpr std::string_view signature = __PRETTY_FUNCTION__;
    constexpr std::string_view marker = "T = ";
    constexpr auto start = signature.find(marker) + marker.size();
    constexpr auto end = signature.find_first_of(";]", start);
    return signature.substr(start, end - start);
}
} // namespace detail

} // namespace Engine

// ENGINE_CHECK_MAIN_THREAD_OF(T) names a template's type for the message.
#ifndef NDEBUG
#define ENGINE_CHECK_MAIN_THREAD(what) ::Engine::detail::CheckMainThread(what)
#define ENGINE_CHECK_MAIN_THREAD_OF(...)                                                                     \
    ::Engine::detail::CheckMainThread(::Engine::detail::TypeNameOf<__VA_ARGS__>())
#else
#define ENGINE_CHECK_MAIN_THREAD(what) ((void)0)
#define ENGINE_CHECK_MAIN_THREAD_OF(...) ((void)0)
#endif
