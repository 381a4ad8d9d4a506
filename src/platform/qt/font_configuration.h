#pragma once
// The font configuration, read on a thread of its own while the program opens its display
// and sets up its application object. Reading it (fontconfig parses some eighty XML files
// and opens its caches) is the largest piece of work on the way to the first window, and
// the toolkit would do it only when it measures its first text, with nothing else to do
// meanwhile. Read beforehand, the toolkit finds it ready; the result is the same
// configuration, read once.

#include <thread>

namespace quovel::qt {

class FontConfigurationReader {
  public:
    // Starts the reading; where no thread can be started, the toolkit reads it itself.
    FontConfigurationReader();
    ~FontConfigurationReader();
    FontConfigurationReader(const FontConfigurationReader&) = delete;
    FontConfigurationReader& operator=(const FontConfigurationReader&) = delete;

    // Returns once the configuration is read. Called before the first widget is made, so
    // that the toolkit never starts a second reading beside this one.
    void Wait();

  private:
    std::thread m_reading;
};

}  // namespace quovel::qt
