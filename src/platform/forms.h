#pragma once
// The forms model: plain objects that hold the windows and controls the program logic
// reads and writes, in the toolkit's own units (twips, points, milliseconds). The logic
// never touches a widget; a front end renders this model and feeds user events back by
// calling the handlers stored here. Nothing in this file knows a toolkit or a window system.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quovel {

// The program's 16-bit flag: -1 true, 0 false.
using Flag = std::int16_t;
inline constexpr Flag kTrue = -1;
inline constexpr Flag kFalse = 0;
inline constexpr Flag ToFlag(bool value) {
    return value ? kTrue : kFalse;
}

// A window system handle. 0 is "no window".
using WindowHandle = std::uint32_t;

enum class MouseButton { Left, Right, Middle };

struct FontModel {
    float Size = 8.25f;  // points
    bool Bold = true;
};

// One command button, for example an element of the KeyButton array. Geometry is in twips,
// kept exactly as set so that rules reading it back see the value they wrote.
struct ButtonModel {
    std::string Caption;
    float Left = 0, Top = 0, Width = 0, Height = 0;
    bool Visible = true;
    bool Enabled = true;
    FontModel Font;
};

struct TextBoxModel {
    std::string Text;
    float Left = 0, Top = 0, Width = 0, Height = 0;
    bool Visible = true;
    bool Enabled = true;
    FontModel Font;
    std::function<void()> OnGotFocus;
    std::function<void()> OnClick;
};

struct LabelModel {
    std::string Caption;
    bool Visible = true;
};

// A timer as the forms toolkit has it: an interval of 0 never fires.
struct TimerModel {
    bool Enabled = false;
    int Interval = 0;  // milliseconds
    std::function<void()> OnTick;
    // Disabling and enabling a timer inside one handler starts a full interval anew; a
    // front end that renders the model after the handler cannot see that, so such code
    // calls Restart, which counts.
    std::uint32_t Starts = 0;
    void Restart() {
        Enabled = true;
        ++Starts;
    }
};

// A menu item; a caption of "-" is a separator. Items own no children: a submenu lists
// pointers to items that are members of the same form.
struct MenuItem {
    std::string Name;
    std::string Caption;
    bool Checked = false;
    bool Enabled = true;
    bool Visible = true;
    std::vector<MenuItem*> Items;
    std::function<void()> OnClick;

    bool IsSeparator() const { return Caption == "-"; }
};

// An indexed array of buttons whose elements are created and removed at run time.
// Loading element i copies element 0 as it is at that moment and starts hidden.
// Loading an element that exists, or unloading one that does not (or element 0), fails:
// that failure is what ends the program's removal loops.
class ButtonArray {
  public:
    ButtonArray();

    bool Load(int index);
    bool Unload(int index);
    bool Exists(int index) const;
    // The element; the caller must know it exists (checked, never undefined behaviour).
    ButtonModel& operator[](int index);
    const ButtonModel& operator[](int index) const;
    // One past the highest index ever in use; elements below it may be missing.
    int UpperBound() const { return static_cast<int>(m_elements.size()); }

    std::function<void(int index)> OnClick;
    std::function<void(int index, MouseButton button, float x, float y)> OnMouseDown;
    std::function<void(int index, float x, float y)> OnMouseMove;

  private:
    std::vector<std::optional<ButtonModel>> m_elements;
};

enum class WindowState { Normal, Minimised, Maximised };

class Toolkit;

// A top-level window. Place and size are the outer frame in twips, as the toolkit last
// reported them; ScaleHeight is the inner height below the menu bar. Setting a size
// goes through the toolkit and raises the resize event when the size changed, as a
// forms toolkit does.
class FormModel {
  public:
    explicit FormModel(std::string name) : Name(std::move(name)) {}
    virtual ~FormModel() = default;
    FormModel(const FormModel&) = delete;
    FormModel& operator=(const FormModel&) = delete;

    const std::string Name;
    std::string Caption;

    float Left() const { return m_left; }
    float Top() const { return m_top; }
    float Width() const { return m_width; }
    float Height() const { return m_height; }
    float ScaleHeight() const { return m_scaleHeight; }
    WindowState State() const { return m_state; }
    bool Visible() const { return m_visible; }

    void SetLeft(float left);
    void SetTop(float top);
    void SetWidth(float width);
    void SetHeight(float height);
    void SetState(WindowState state);
    void Show();
    void Hide();

    // The toolkit reports where the window really is and how big (after the window
    // manager had its say, or after the user moved or resized it). Raises the resize
    // event when the size differs from the last one known.
    void ReportGeometry(float left, float top, float width, float height, float scaleHeight);
    void ReportState(WindowState state) { m_state = state; }
    void ReportVisible(bool visible) { m_visible = visible; }

    void AttachToolkit(Toolkit* toolkit) { m_toolkit = toolkit; }

    std::function<void()> OnResize;
    std::function<void()> OnUnload;  // the user closed the window
    std::function<void()> OnClick;
    std::function<void(float x, float y)> OnMouseMove;

    // Initial place and size from the form design, before a toolkit is attached.
    void SetDesignGeometry(float left, float top, float width, float height, float scaleHeight);

  private:
    void RequestGeometry(float left, float top, float width, float height);

    Toolkit* m_toolkit = nullptr;
    float m_left = 0, m_top = 0, m_width = 0, m_height = 0, m_scaleHeight = 0;
    WindowState m_state = WindowState::Normal;
    bool m_visible = false;
};

}  // namespace quovel
