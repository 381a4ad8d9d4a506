#include "platform/forms.h"

#include <stdexcept>

#include "platform/services.h"

namespace quovel {

ButtonArray::ButtonArray() {
    m_elements.emplace_back(ButtonModel{});
}

bool ButtonArray::Load(int index) {
    if (index <= 0 || index > 32767) return false;
    if (Exists(index)) return false;
    if (static_cast<std::size_t>(index) >= m_elements.size()) m_elements.resize(index + 1);
    ButtonModel copy = *m_elements[0];
    copy.Visible = false;
    m_elements[index] = std::move(copy);
    return true;
}

bool ButtonArray::Unload(int index) {
    if (index <= 0 || !Exists(index)) return false;
    m_elements[index].reset();
    while (m_elements.size() > 1 && !m_elements.back()) m_elements.pop_back();
    return true;
}

bool ButtonArray::Exists(int index) const {
    return index >= 0 && static_cast<std::size_t>(index) < m_elements.size() &&
           m_elements[index].has_value();
}

ButtonModel& ButtonArray::operator[](int index) {
    if (!Exists(index)) throw std::out_of_range("control array element does not exist");
    return *m_elements[index];
}

const ButtonModel& ButtonArray::operator[](int index) const {
    if (!Exists(index)) throw std::out_of_range("control array element does not exist");
    return *m_elements[index];
}

void FormModel::SetDesignGeometry(float left, float top, float width, float height,
                                  float scaleHeight) {
    m_left = left;
    m_top = top;
    m_width = width;
    m_height = height;
    m_scaleHeight = scaleHeight;
}

void FormModel::RequestGeometry(float left, float top, float width, float height) {
    if (m_toolkit) {
        m_toolkit->ApplyGeometry(*this, left, top, width, height);
        return;
    }
    // Without a toolkit the frame allowance stays what the design gave.
    ReportGeometry(left, top, width, height, height - (m_height - m_scaleHeight));
}

void FormModel::SetLeft(float left) {
    RequestGeometry(left, m_top, m_width, m_height);
}
void FormModel::SetTop(float top) {
    RequestGeometry(m_left, top, m_width, m_height);
}
void FormModel::SetWidth(float width) {
    RequestGeometry(m_left, m_top, width, m_height);
}
void FormModel::SetHeight(float height) {
    RequestGeometry(m_left, m_top, m_width, height);
}

void FormModel::SetState(WindowState state) {
    if (m_toolkit)
        m_toolkit->ApplyState(*this, state);
    else
        m_state = state;
}

void FormModel::Show() {
    if (m_toolkit)
        m_toolkit->ApplyVisible(*this, true);
    else
        m_visible = true;
}

void FormModel::Hide() {
    if (m_toolkit)
        m_toolkit->ApplyVisible(*this, false);
    else
        m_visible = false;
}

void FormModel::ReportGeometry(float left, float top, float width, float height,
                               float scaleHeight) {
    const bool sizeChanged = width != m_width || height != m_height || scaleHeight != m_scaleHeight;
    m_left = left;
    m_top = top;
    m_width = width;
    m_height = height;
    m_scaleHeight = scaleHeight;
    if (sizeChanged && OnResize) OnResize();
}

}  // namespace quovel
