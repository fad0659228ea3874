// CHECK(condition): a fatal assertion that stays in every build type.
//
// When the condition is false the process writes "<source>:<line>. Check failed: <condition>"
// to standard error and aborts. The source is named without its directories, so the message
// reads the same whichever machine built the program.
//
// CHECK_AS(condition, text) is the same check reported under `text`, a string literal, in place
// of the condition's own spelling: the message keeps its established wording (say
// "sock != NULL") where the code tests it another way.
#ifndef BASE_CHECK_H_
#define BASE_CHECK_H_

namespace base_internal {

// The part of a path after its last '/'.
constexpr const char* SourceName(const char* path) {
  const char* name = path;
  for (const char* p = path; *p != '\0'; ++p) {
    if (*p == '/') name = p + 1;
  }
  return name;
}

[[noreturn]] void CheckFailed(const char* source, int line, const char* condition);

}  // namespace base_internal

#define CHECK(condition)                                                                       \
  ((condition) ? static_cast<void>(0)                                                          \
               : ::base_internal::CheckFailed(::base_internal::SourceName(__FILE__), __LINE__, \
                                              #condition))

#define CHECK_AS(condition, text) \
  ((condition)                    \
       ? static_cast<void>(0)     \
       : ::base_internal::CheckFailed(::base_internal::SourceName(__FILE__), __LINE__, "" text))

#endif  // BASE_CHECK_H_
