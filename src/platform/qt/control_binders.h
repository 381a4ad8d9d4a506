#pragma once
// One binder per control kind: it creates the widget, renders every property change the
// model reports, and hands the user's actions back to the control's handlers. No binder
// knows a particular form.

#include <QPointer>
#include <QWidget>
#include <memory>

#include "platform/forms.h"
#include "platform/qt/front_end.h"

namespace quovel::qt {

class ControlBinder : public Renderer {
  public:
    // parent: the form's inner area or the widget of the control's frame.
    static std::unique_ptr<ControlBinder> For(FrontEnd& toolkit, Control& control, QWidget* parent,
                                              bool tracksPointer);
    ~ControlBinder() override;

    QWidget* Widget() const { return m_widget; }
    Control* Model() const { return m_control; }
    void Render() override;
    void ModelGone() override;

  protected:
    ControlBinder(FrontEnd& toolkit, Control& control, QWidget* widget);
    // The kind's own properties; the shared ones (place, visibility, enabled, font,
    // colours, accessible name) are rendered by Render.
    virtual void RenderKind(std::uint32_t changes) = 0;

    Control* m_control;
    QPointer<QWidget> m_widget;

  private:
    bool m_rendered = false;
};

}  // namespace quovel::qt
