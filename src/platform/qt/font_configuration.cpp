#include "platform/qt/font_configuration.h"

#include <fontconfig/fontconfig.h>

#include <system_error>

namespace quovel::qt {

FontConfigurationReader::FontConfigurationReader() {
    try {
        // The default configuration, as the toolkit's own first call asks for it; a later
        // call finds it loaded and returns at once.
        m_reading = std::thread([] { (void)FcInit(); });
    } catch (const std::system_error&) {
    }
}

FontConfigurationReader::~FontConfigurationReader() {
    Wait();
}

void FontConfigurationReader::Wait() {
    if (m_reading.joinable()) m_reading.join();
}

}  // namespace quovel::qt
