#pragma once

#include <string>

// A German locale for the process, whose decimal point is a comma: made with localedef into a
// private folder named by LOCPATH (no root needed; the `locales` package provides the source),
// then set with setlocale(LC_ALL) the way the window's toolkit sets the desktop's locale.
// Restores the "C" locale when it goes.
class DecimalCommaLocale {
  public:
    static constexpr const char* name = "de_DE.UTF-8";

    DecimalCommaLocale();
    ~DecimalCommaLocale();
    DecimalCommaLocale(const DecimalCommaLocale&) = delete;
    DecimalCommaLocale& operator=(const DecimalCommaLocale&) = delete;

    // Empty when the locale is in force, else why not.
    const std::string& failure() const { return why; }

  private:
    std::string why;
};
