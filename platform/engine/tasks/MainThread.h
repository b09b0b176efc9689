#pragma once
// The one main-thread check of the engine and the system code. Any thread may ask.
namespace Engine {

// True on the thread of the current (or last) runtime.
bool IsMainThread();

namespace detail {
// Aborts with a message when a runtime runs and the caller is not on its main
// thread; what names the type for the message. Used through the macro below,
// which debug builds only compile in.
void CheckMainThread(const char* what);
} // namespace detail

} // namespace Engine

#ifndef NDEBUG
#define ENGINE_CHECK_MAIN_THREAD(what) ::Engine::detail::CheckMainThread(what)
#else
#define ENGINE_CHECK_MAIN_THREAD(what) ((void)0)
#endif
