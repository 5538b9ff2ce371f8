// GoogleTest's main, run in the locale that FUELOG_TEST_LOCALE names when it is set. The window's
// start sets the process's locale from the environment (GTK does), so the code that reads and
// writes numbers is tested in a decimal-comma locale as well as in C. A locale that cannot be set,
// or that does not write its decimal mark as a comma, fails the run rather than passing in C.

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale>

int main(int argc, char** argv) {
  if (const char* name = std::getenv("FUELOG_TEST_LOCALE"); name != nullptr && *name != '\0') {
    if (std::setlocale(LC_ALL, name) == nullptr) {
      std::fprintf(stderr, "the locale %s cannot be set: is it installed (locales-all)?\n", name);
      return 1;
    }
    std::locale::global(std::locale(name));
    if (std::strcmp(std::localeconv()->decimal_point, ",") != 0) {
      std::fprintf(stderr, "the locale %s writes its decimal mark as \"%s\", not as a comma\n", name,
                   std::localeconv()->decimal_point);
      return 1;
    }
  }
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
