#include "platform/forms.h"

#include <stdexcept>

namespace quovel {
namespace {

// A forms toolkit's control arrays end at this index.
constexpr int kHighestElement = 32767;

template <class T>
bool Assign(T& field, T value) {
    if (field == value) return false;
    field = std::move(value);
    return true;
}

}  // namespace

Control::Control(ControlKind kind, std::string name, ControlDesign design)
    : m_kind(kind), m_name(std::move(name)), m_p(std::move(design)) {}

Control::Control(const Control& other)
    : Observable(other),
      m_kind(other.m_kind),
      m_name(other.m_name),
      m_form(other.m_form),
      m_container(other.m_container),
      m_p(other.m_p),
      m_list(other.m_list),
      m_listIndex(other.m_listIndex) {}

void Control::SetCaption(std::string caption) {
    if (Assign(m_p.Caption, std::move(caption))) Changed(changed::Caption);
}

void Control::SetText(std::string text) {
    if (!Assign(m_p.Text, std::move(text))) return;
    Changed(changed::Text);
    if (OnChange) OnChange();
}

void Control::Move(float left, float top, float width, float height) {
    bool moved = Assign(m_p.Left, left);
    moved |= Assign(m_p.Top, top);
    moved |= Assign(m_p.Width, width);
    moved |= Assign(m_p.Height, height);
    if (moved) Changed(changed::Geometry);
}

void Control::SetVisible(bool visible) {
    if (Assign(m_p.Visible, visible)) Changed(changed::Visible);
}

void Control::SetEnabled(bool enabled) {
    if (Assign(m_p.Enabled, enabled)) Changed(changed::Enabled);
}

void Control::SetFont(FontModel font) {
    if (Assign(m_p.Font, font)) Changed(changed::Font);
}

void Control::SetColours(Colour fore, Colour back) {
    bool changedColour = Assign(m_p.ForeColor, fore);
    changedColour |= Assign(m_p.BackColor, back);
    if (changedColour) Changed(changed::Colours);
}

void Control::SetAccessibleName(std::string name) {
    if (Assign(m_p.AccessibleName, std::move(name))) Changed(changed::Accessible);
}

void Control::ShowProgress(int milliseconds) {
    if (milliseconds < 0) milliseconds = 0;
    if (milliseconds == 0 && m_progressMilliseconds == 0) return;
    m_progressMilliseconds = milliseconds;
    Changed(changed::Progress);
}

bool Control::SetValue(int value) {
    if (m_kind == ControlKind::VScrollBar && (value < m_p.Min || value > m_p.Max)) return false;
    if (m_kind == ControlKind::CheckBox || m_kind == ControlKind::OptionButton)
        value = value != 0 ? 1 : 0;
    if (!Assign(m_p.Value, value)) return true;
    Changed(changed::Value);
    if (m_kind == ControlKind::OptionButton) {
        if (value == 0) return true;
        if (m_form)
            for (Control* other : m_form->Controls())
                if (other != this && other->m_kind == ControlKind::OptionButton &&
                    other->m_container == m_container && other->m_p.Value != 0) {
                    other->m_p.Value = 0;
                    other->Changed(changed::Value);
                }
        if (OnClick) OnClick();
        return true;
    }
    if (m_kind == ControlKind::CheckBox) {
        if (OnClick) OnClick();
        return true;
    }
    if (OnChange) OnChange();
    return true;
}

void Control::SetRange(int min, int max, int smallChange, int largeChange) {
    bool changedRange = Assign(m_p.Min, min);
    changedRange |= Assign(m_p.Max, max);
    changedRange |= Assign(m_p.SmallChange, smallChange);
    changedRange |= Assign(m_p.LargeChange, largeChange);
    if (changedRange) Changed(changed::Range);
}

void Control::AddItem(std::string entry) {
    m_list.push_back(std::move(entry));
    Changed(changed::List);
}

void Control::Clear() {
    if (m_list.empty() && m_listIndex == -1) return;
    m_list.clear();
    m_listIndex = -1;
    Changed(changed::List | changed::ListIndex);
}

void Control::SetList(std::vector<std::string> entries) {
    m_list = std::move(entries);
    m_listIndex = -1;
    Changed(changed::List | changed::ListIndex);
}

void Control::SetListIndex(int index) {
    if (index < -1 || index >= ListCount()) index = -1;
    if (!Assign(m_listIndex, index)) return;
    Changed(changed::ListIndex);
    if (OnClick) OnClick();
}

void Control::SetPath(std::string path) {
    if (!Assign(m_p.Path, std::move(path))) return;
    Changed(changed::Path);
    if (OnChange) OnChange();
}

void Control::SetPattern(std::string pattern) {
    if (Assign(m_p.Pattern, std::move(pattern))) Changed(changed::Path);
}

ControlArray::ControlArray(ControlKind kind, std::string name, ControlDesign element0)
    : m_kind(kind), m_name(std::move(name)) {
    m_elements.push_back(std::make_unique<Control>(kind, m_name, std::move(element0)));
    Adopt(*m_elements[0], 0);
}

void ControlArray::Adopt(Control& element, int index) {
    element.m_index = index;
    element.m_array = this;
    element.m_form = m_form;
    element.OnClick = [this, index] {
        if (OnClick) OnClick(index);
    };
    element.OnMouseDown = [this, index](MouseButton button, float x, float y) {
        if (OnMouseDown) OnMouseDown(index, button, x, y);
    };
    element.OnMouseMove = [this, index](float x, float y) {
        if (OnMouseMove) OnMouseMove(index, x, y);
    };
    element.OnMouseLeave = [this, index] {
        if (OnMouseLeave) OnMouseLeave(index);
    };
}

bool ControlArray::Load(int index) {
    if (index <= 0 || index > kHighestElement) return false;
    if (Exists(index)) return false;
    if (static_cast<std::size_t>(index) >= m_elements.size()) m_elements.resize(index + 1);
    auto copy = std::make_unique<Control>(*m_elements[0]);
    copy->m_p.Visible = false;
    Adopt(*copy, index);
    m_elements[index] = std::move(copy);
    Changed(changed::Elements);
    return true;
}

bool ControlArray::Unload(int index) {
    if (index <= 0 || !Exists(index)) return false;
    m_elements[index].reset();
    while (m_elements.size() > 1 && !m_elements.back()) m_elements.pop_back();
    Changed(changed::Elements);
    return true;
}

bool ControlArray::Exists(int index) const {
    return index >= 0 && static_cast<std::size_t>(index) < m_elements.size() &&
           m_elements[index] != nullptr;
}

Control* ControlArray::Element(int index) const {
    return Exists(index) ? m_elements[index].get() : nullptr;
}

Control& ControlArray::operator[](int index) {
    if (!Exists(index)) throw std::out_of_range("control array element does not exist");
    return *m_elements[index];
}

const Control& ControlArray::operator[](int index) const {
    if (!Exists(index)) throw std::out_of_range("control array element does not exist");
    return *m_elements[index];
}

void TimerModel::SetEnabled(bool enabled) {
    if (m_enabled == enabled) return;
    m_enabled = enabled;
    Changed(enabled ? changed::Enabled | changed::Restart : changed::Enabled);
}

void TimerModel::SetInterval(int milliseconds) {
    if (m_interval == milliseconds) return;
    m_interval = milliseconds;
    Changed(changed::Value | changed::Restart);
}

void TimerModel::Restart() {
    m_enabled = true;
    Changed(changed::Enabled | changed::Restart);
}

MenuItem::MenuItem(std::string caption, std::vector<MenuItem*> items)
    : m_caption(std::move(caption)), m_items(std::move(items)) {}

void MenuItem::SetCaption(std::string caption) {
    if (Assign(m_caption, std::move(caption))) Changed(changed::Caption);
}
void MenuItem::SetChecked(bool checked) {
    if (Assign(m_checked, checked)) Changed(changed::Checked);
}
void MenuItem::SetEnabled(bool enabled) {
    if (Assign(m_enabled, enabled)) Changed(changed::Enabled);
}
void MenuItem::SetVisible(bool visible) {
    if (Assign(m_visible, visible)) Changed(changed::Visible);
}
void MenuItem::SetAccessibleName(std::string name) {
    if (Assign(m_accessibleName, std::move(name))) Changed(changed::Accessible);
}
void MenuItem::SetPressed(bool pressed) {
    if (Assign(m_pressed, pressed)) Changed(changed::Accessible);
}

FormModel::FormModel(std::string name) : Name(std::move(name)) {}

FormModel::~FormModel() {
    if (m_toolkit) m_toolkit->UnloadForm(*this);
}

void FormModel::SetCaption(std::string caption) {
    if (Assign(m_caption, std::move(caption))) Changed(changed::Caption);
}

void FormModel::Declare(Control& control, Control* container) {
    control.m_form = this;
    control.m_container = container;
    m_controls.push_back(&control);
}

void FormModel::Declare(ControlArray& array) {
    array.m_form = this;
    for (auto& element : array.m_elements)
        if (element) element->m_form = this;
    m_arrays.push_back(&array);
}

void FormModel::Declare(TimerModel& timer) {
    m_timers.push_back(&timer);
}

void FormModel::DeclareMenuBar(std::vector<MenuItem*> items) {
    m_menuBar = std::move(items);
}

std::vector<MenuItem*> FormModel::AllMenuItems() const {
    std::vector<MenuItem*> all;
    const std::function<void(MenuItem*)> visit = [&](MenuItem* item) {
        all.push_back(item);
        for (MenuItem* child : item->Items()) visit(child);
    };
    for (MenuItem* item : m_menuBar) visit(item);
    return all;
}

void FormModel::Load(FormHost& toolkit) {
    if (m_toolkit) return;
    m_toolkit = &toolkit;
    toolkit.LoadForm(*this);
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
void FormModel::Move(float left, float top) {
    RequestGeometry(left, top, m_width, m_height);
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
