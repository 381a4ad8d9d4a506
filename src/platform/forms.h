#pragma once
// The forms model: plain objects that hold the windows and controls the program logic
// reads and writes, in the toolkit's own units (twips, points, milliseconds). A form is
// declared once, as a list of controls with their kind, name and design properties; the
// logic reads and sets properties through the controls, and a front end renders any form
// by control kind, told of every change through one observer per model object. User
// events come back as calls of the handlers stored here. Nothing in this file knows a
// toolkit or a window system.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/windowing.h"

namespace quovel {

struct FontModel {
    float Size = 8.25f;  // points
    bool Bold = true;
    bool operator==(const FontModel&) const = default;
};

// RGB, 0xRRGGBB; kToolkitColour leaves the toolkit's own colour.
using Colour = std::uint32_t;
inline constexpr Colour kToolkitColour = 0xFF000000;

enum class ControlKind {
    CommandButton,
    Label,
    LinkLabel,  // a label that opens something when clicked, with a pointing-hand pointer
    TextBox,
    OptionButton,
    CheckBox,
    Frame,  // a captioned box around other controls, whose places are inside it
    VScrollBar,
    ListBox,
    DirListBox,   // a list box of folders: the entries are the folders of Path
    FileListBox,  // a list box of files: the entries are the files of Path that match Pattern
    PictureBox,
};

enum class TextAlignment { Left, Centre, Right };

// Which groups of properties changed since the front end last looked, one bit each.
namespace changed {
inline constexpr std::uint32_t Caption = 1u << 0;  // caption, or a form's caption
inline constexpr std::uint32_t Text = 1u << 1;
inline constexpr std::uint32_t Geometry = 1u << 2;
inline constexpr std::uint32_t Visible = 1u << 3;
inline constexpr std::uint32_t Enabled = 1u << 4;
inline constexpr std::uint32_t Font = 1u << 5;
inline constexpr std::uint32_t Colours = 1u << 6;
inline constexpr std::uint32_t Value = 1u << 7;  // check box, option button, scroll bar
inline constexpr std::uint32_t Range = 1u << 8;  // scroll bar limits and steps
inline constexpr std::uint32_t List = 1u << 9;   // list entries
inline constexpr std::uint32_t ListIndex = 1u << 10;
inline constexpr std::uint32_t Path = 1u << 11;  // directory and file lists
inline constexpr std::uint32_t Checked = 1u << 12;
inline constexpr std::uint32_t Elements = 1u << 13;  // a control array gained or lost elements
inline constexpr std::uint32_t Accessible = 1u << 14;
inline constexpr std::uint32_t Restart = 1u << 15;   // a timer starts a full interval now
inline constexpr std::uint32_t Progress = 1u << 16;  // a button's progress fill started or ended
inline constexpr std::uint32_t All = ~0u;
}  // namespace changed

// The front end's side of one model object: told, once per batch of changes, that the
// object has changes to render (it then takes them with TakeChanges), and told when the
// object goes away (an unloaded element of a control array, an unloaded form).
class ModelObserver {
  public:
    virtual ~ModelObserver() = default;
    virtual void ModelChanged() = 0;
    virtual void ModelGone() = 0;
};

// A model object that collects change bits and tells its observer of the first one.
class Observable {
  public:
    Observable() = default;
    // A copy has the values, not the observer or the pending changes.
    Observable(const Observable&) {}
    Observable& operator=(const Observable&) { return *this; }
    ~Observable() {
        if (m_observer) m_observer->ModelGone();
    }

    void SetObserver(ModelObserver* observer) { m_observer = observer; }
    ModelObserver* Observer() const { return m_observer; }
    std::uint32_t TakeChanges() {
        const std::uint32_t changes = m_changes;
        m_changes = 0;
        return changes;
    }

  protected:
    void Changed(std::uint32_t what) {
        const bool first = m_changes == 0;
        m_changes |= what;
        if (first && m_observer) m_observer->ModelChanged();
    }

  private:
    ModelObserver* m_observer = nullptr;
    std::uint32_t m_changes = 0;
};

// Every property a control can have, as the form design gives it. Each kind reads the
// ones that mean something to it. Written as a designated initialiser in the declaration
// of a form: {.Caption = "&Ok", .Left = 120, .Top = 2160, .Width = 1095, .Height = 495}.
struct ControlDesign {
    std::string Caption{};
    std::string Text{};
    float Left = 0, Top = 0, Width = 0, Height = 0;  // twips, inside the container
    bool Visible = true;
    bool Enabled = true;
    FontModel Font{8.25f, true};
    Colour ForeColor = kToolkitColour;
    Colour BackColor = kToolkitColour;
    TextAlignment Alignment = TextAlignment::Left;
    bool MultiLine = false;          // text box
    bool Locked = false;             // text box: shown, not editable
    bool VerticalScrollBar = false;  // text box
    bool TakesFocus = true;          // false: the control never takes the keyboard focus
    bool Default = false;            // command button pressed by Enter
    bool Cancel = false;             // command button pressed by Esc
    int TabIndex = -1;               // -1: declaration order
    int Min = 0, Max = 32767, SmallChange = 1, LargeChange = 1;  // scroll bar
    int Value = 0;       // scroll bar value; check box 0 or 1; option button 0 or 1 (selected)
    std::string Path{};  // directory and file lists
    std::string Pattern = "*.*";   // file list
    std::string Picture{};         // picture box: the name of an image the front end has
    std::string AccessibleName{};  // empty: the caption as a screen reader should say it
};

class FormModel;
class ControlArray;

// One control of a form, or one element of a control array. Setting a property that
// changes it tells the front end; setting the text, value, list index or path of a
// control raises its change or click event as a forms toolkit does, also from the
// program's own code.
class Control : public Observable {
  public:
    Control(ControlKind kind, std::string name, ControlDesign design = {});
    Control(const Control& other);
    Control& operator=(const Control&) = delete;

    ControlKind Kind() const { return m_kind; }
    const std::string& Name() const { return m_name; }
    // The element index in a control array, -1 for a control of its own.
    int Index() const { return m_index; }
    // The array the control is an element of, or null.
    const ControlArray* Array() const { return m_array; }
    FormModel* Form() const { return m_form; }
    // The frame the control sits in, or null for the form itself.
    Control* Container() const { return m_container; }
    const ControlDesign& Properties() const { return m_p; }

    const std::string& Caption() const { return m_p.Caption; }
    const std::string& Text() const { return m_p.Text; }
    float Left() const { return m_p.Left; }
    float Top() const { return m_p.Top; }
    float Width() const { return m_p.Width; }
    float Height() const { return m_p.Height; }
    bool Visible() const { return m_p.Visible; }
    bool Enabled() const { return m_p.Enabled; }
    const FontModel& Font() const { return m_p.Font; }
    int Value() const { return m_p.Value; }
    const std::string& Path() const { return m_p.Path; }
    const std::string& Pattern() const { return m_p.Pattern; }

    void SetCaption(std::string caption);
    // Raises OnChange when the text changed.
    void SetText(std::string text);
    void SetLeft(float left) { Move(left, m_p.Top, m_p.Width, m_p.Height); }
    void SetTop(float top) { Move(m_p.Left, top, m_p.Width, m_p.Height); }
    void SetWidth(float width) { Move(m_p.Left, m_p.Top, width, m_p.Height); }
    void SetHeight(float height) { Move(m_p.Left, m_p.Top, m_p.Width, height); }
    void Move(float left, float top, float width, float height);
    void SetVisible(bool visible);
    void SetEnabled(bool enabled);
    void SetFont(FontModel font);
    void SetFontSize(float points) { SetFont({points, m_p.Font.Bold}); }
    void SetColours(Colour fore, Colour back);
    void SetAccessibleName(std::string name);
    // A command button shows how much of an interval has passed since now, as a fill
    // growing over it (a wait that ends in the button's action, so that the user sees it
    // coming); 0 takes the fill away. Every call with an interval starts the fill afresh.
    // Not part of the design: a new element of a control array starts without one.
    void ShowProgress(int milliseconds);
    int ProgressMilliseconds() const { return m_progressMilliseconds; }
    // A scroll bar refuses a value outside Min..Max (false, nothing changes). Raises
    // OnChange when the value changed; selecting an option button (1) clears the other
    // option buttons of its container and raises its OnClick.
    [[nodiscard]] bool SetValue(int value);
    void SetRange(int min, int max, int smallChange, int largeChange);

    // List boxes, and the entries of directory and file lists.
    const std::vector<std::string>& List() const { return m_list; }
    int ListCount() const { return static_cast<int>(m_list.size()); }
    void AddItem(std::string entry);
    void Clear();
    void SetList(std::vector<std::string> entries);
    // -1: none selected. Raises OnClick when the selection changed.
    int ListIndex() const { return m_listIndex; }
    void SetListIndex(int index);
    // Directory and file lists; raises OnChange when the path changed.
    void SetPath(std::string path);
    void SetPattern(std::string pattern);

    std::function<void()> OnClick;
    std::function<void()> OnDblClick;
    std::function<void()> OnChange;
    std::function<void()> OnGotFocus;
    std::function<void(int keyAscii)> OnKeyPress;
    std::function<void(MouseButton button, float x, float y)> OnMouseDown;
    std::function<void(float x, float y)> OnMouseMove;  // twips, relative to the control
    std::function<void()> OnMouseLeave;                 // the pointer left the control

  private:
    friend class FormModel;
    friend class ControlArray;

    ControlKind m_kind;
    std::string m_name;
    int m_index = -1;
    const ControlArray* m_array = nullptr;
    FormModel* m_form = nullptr;
    Control* m_container = nullptr;
    ControlDesign m_p;
    std::vector<std::string> m_list;
    int m_listIndex = -1;
    int m_progressMilliseconds = 0;
};

// An indexed array of controls whose elements are created and removed at run time.
// Loading element i copies element 0 as it is at that moment and starts hidden.
// Loading an element that exists, or unloading one that does not (or element 0), fails:
// that failure is what ends the program's removal loops. The handlers are the array's,
// given the element's index.
class ControlArray : public Observable {
  public:
    ControlArray(ControlKind kind, std::string name, ControlDesign element0 = {});
    ControlArray(const ControlArray&) = delete;
    ControlArray& operator=(const ControlArray&) = delete;

    ControlKind Kind() const { return m_kind; }
    const std::string& Name() const { return m_name; }
    FormModel* Form() const { return m_form; }

    bool Load(int index);
    bool Unload(int index);
    bool Exists(int index) const;
    // The element; the caller must know it exists (checked, never undefined behaviour).
    Control& operator[](int index);
    const Control& operator[](int index) const;
    // One past the highest index ever in use; elements below it may be missing.
    int UpperBound() const { return static_cast<int>(m_elements.size()); }
    // The element or null, for a front end walking the array.
    Control* Element(int index) const;

    std::function<void(int index)> OnClick;
    std::function<void(int index, MouseButton button, float x, float y)> OnMouseDown;
    std::function<void(int index, float x, float y)> OnMouseMove;
    std::function<void(int index)> OnMouseLeave;
    // What a screen reader says for an element's caption, where the element has no
    // accessible name of its own; unset: the caption as it stands.
    std::function<std::string(const std::string& caption)> SpokenName;

  private:
    friend class FormModel;
    void Adopt(Control& element, int index);

    ControlKind m_kind;
    std::string m_name;
    FormModel* m_form = nullptr;
    std::vector<std::unique_ptr<Control>> m_elements;
};

// A timer as the forms toolkit has it: an interval of 0 never fires. Enabling it, or
// changing its interval, starts a full interval anew. Its front end takes each change at
// once (in ModelChanged), so that disabling and enabling it in one handler restarts it.
class TimerModel : public Observable {
  public:
    explicit TimerModel(std::string name, int interval = 0, bool enabled = false)
        : m_name(std::move(name)), m_interval(interval), m_enabled(enabled) {}

    const std::string& Name() const { return m_name; }
    bool Enabled() const { return m_enabled; }
    int Interval() const { return m_interval; }
    // Enabled with an interval above 0.
    bool Running() const { return m_enabled && m_interval > 0; }
    void SetEnabled(bool enabled);
    void SetInterval(int milliseconds);
    // A full interval from now.
    void Restart();
    // The timer's ticks only matter after the window system reports a change (of the
    // window in front, or of the form's own window), so a front end may run them then, at
    // most one per interval and no later than one interval after the change.
    bool FollowsWindowChanges = false;
    // The timer's ticks wait while a message box of the program is open: the box in front
    // is no application to type into, and the keyboard behind it takes no selection.
    bool HoldsWhileBoxOpen = false;

    std::function<void()> OnTick;

  private:
    std::string m_name;
    int m_interval;
    bool m_enabled;
};

// A menu item; a caption of "-" is a separator. Items own no children: a submenu lists
// pointers to items that are members of the same form.
class MenuItem : public Observable {
  public:
    explicit MenuItem(std::string caption, std::vector<MenuItem*> items = {});

    const std::string& Caption() const { return m_caption; }
    bool Checked() const { return m_checked; }
    bool Enabled() const { return m_enabled; }
    bool Visible() const { return m_visible; }
    bool IsSeparator() const { return m_caption == "-"; }
    const std::vector<MenuItem*>& Items() const { return m_items; }
    // The name a screen reader says; empty: the caption without its access key and blanks.
    const std::string& AccessibleName() const { return m_accessibleName; }
    // Whether an item that stands for a state the user switches (Toggles: armed Shift,
    // resend mode) is on: the state a screen reader reports, whatever the caption shows.
    bool Pressed() const { return m_pressed; }
    bool Toggles = false;

    void SetCaption(std::string caption);
    void SetChecked(bool checked);
    void SetEnabled(bool enabled);
    void SetVisible(bool visible);
    void SetAccessibleName(std::string name);
    void SetPressed(bool pressed);

    std::function<void()> OnClick;

  private:
    std::string m_caption;
    std::vector<MenuItem*> m_items;
    std::string m_accessibleName;
    bool m_checked = false;
    bool m_enabled = true;
    bool m_visible = true;
    bool m_pressed = false;
};

enum class WindowState { Normal, Minimised, Maximised };

enum class BorderStyle { Sizable, FixedSingle, FixedDialog };

class FormModel;

// What the forms model asks of the toolkit that renders it: a window made and destroyed,
// and the model's requests for place, state and visibility carried out. The toolkit
// implements it (as part of its wider interface); the model knows nothing more of it.
class FormHost {
  public:
    virtual ~FormHost() = default;

    // Creates the window of a form, with its controls, menus and timers, hidden; called by
    // FormModel::Load. UnloadForm destroys it; called when the form model goes away.
    virtual void LoadForm(FormModel& form) = 0;
    virtual void UnloadForm(FormModel& form) = 0;

    // Moves and sizes the real window to the model's request, then reports back through
    // FormModel::ReportGeometry what the window really got.
    virtual void ApplyGeometry(FormModel& form, float left, float top, float width,
                               float height) = 0;
    virtual void ApplyState(FormModel& form, WindowState state) = 0;
    virtual void ApplyVisible(FormModel& form, bool visible) = 0;
};

// A top-level window and its controls. Place and size are the outer frame in twips, as
// the toolkit last reported them; ScaleHeight is the inner height below the menu bar.
// Setting a size goes through the toolkit and raises the resize event when the size
// changed, as a forms toolkit does. A form gets its window when it is loaded into a
// toolkit and loses it when the model is destroyed (unloaded).
class FormModel : public Observable {
  public:
    explicit FormModel(std::string name);
    virtual ~FormModel();
    FormModel(const FormModel&) = delete;
    FormModel& operator=(const FormModel&) = delete;

    const std::string Name;

    // Design of the window, set by the form's constructor.
    BorderStyle Border = BorderStyle::Sizable;
    bool ControlBox = true;  // the close box
    bool MinButton = true;
    bool MaxButton = true;
    // False for a window that never takes the keyboard focus (the keyboard itself).
    bool TakesFocus = true;
    // Above 0 for a window sized from the inner area that holds its controls (a dialog), in
    // twips: the window manager's frame, whatever its size, is added around that area, and
    // the outer size follows. Otherwise the outer size is the one asked for (the keyboard's,
    // as the settings hold it) and the frame is taken from it.
    float InnerWidth = 0, InnerHeight = 0;
    Colour BackColor = kToolkitColour;
    FontModel Font{8.25f, true};

    const std::string& Caption() const { return m_caption; }
    void SetCaption(std::string caption);

    const std::vector<Control*>& Controls() const { return m_controls; }
    const std::vector<ControlArray*>& Arrays() const { return m_arrays; }
    const std::vector<TimerModel*>& Timers() const { return m_timers; }
    // The menu bar's top-level items, in order; empty for a form without menus.
    const std::vector<MenuItem*>& MenuBar() const { return m_menuBar; }
    // Every menu item of the form, depth first.
    std::vector<MenuItem*> AllMenuItems() const;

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
    void Move(float left, float top);
    void SetState(WindowState state);
    void Show();
    void Hide();

    // The toolkit reports where the window really is and how big (after the window
    // manager had its say, or after the user moved or resized it). Raises the resize
    // event when the size differs from the last one known.
    void ReportGeometry(float left, float top, float width, float height, float scaleHeight);
    void ReportState(WindowState state) { m_state = state; }
    void ReportVisible(bool visible) { m_visible = visible; }

    // Gives the form its window in this toolkit (its controls, menus and timers with it).
    void Load(FormHost& toolkit);
    FormHost* Loaded() const { return m_toolkit; }

    std::function<void()> OnResize;
    std::function<void()> OnUnload;  // the user closed the window
    std::function<void()> OnClick;
    std::function<void(float x, float y)> OnMouseMove;
    // A menu of the form's menu bar dropped down.
    std::function<void()> OnMenuOpened;

    // Initial place and size from the form design, before a toolkit is attached.
    void SetDesignGeometry(float left, float top, float width, float height, float scaleHeight);

  protected:
    // The form's constructor declares its controls, in tab order, and its menus and timers.
    void Declare(Control& control, Control* container = nullptr);
    void Declare(ControlArray& array);
    void Declare(TimerModel& timer);
    void DeclareMenuBar(std::vector<MenuItem*> items);

  private:
    void RequestGeometry(float left, float top, float width, float height);

    FormHost* m_toolkit = nullptr;
    std::string m_caption;
    std::vector<Control*> m_controls;
    std::vector<ControlArray*> m_arrays;
    std::vector<TimerModel*> m_timers;
    std::vector<MenuItem*> m_menuBar;
    float m_left = 0, m_top = 0, m_width = 0, m_height = 0, m_scaleHeight = 0;
    WindowState m_state = WindowState::Normal;
    bool m_visible = false;
};

}  // namespace quovel
