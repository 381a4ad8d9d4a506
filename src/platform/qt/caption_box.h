#pragma once
// A box that shows a caption the user cannot edit, centred across and down, each word whole,
// in a one-pixel sunken frame: the scanning highlight, which shows the caption of the key it
// lies over. It looks exactly as a read-only multi-line text box with centred text, but each
// caption is laid out once for the box's width and font, so that the highlight's step to the
// next key only moves it and paints it; being opaque, it leaves the keys beneath it unpainted.
// Screen readers see a read-only text box holding the caption.

#include <QFrame>
#include <QString>
#include <QTextDocument>
#include <memory>
#include <unordered_map>

namespace quovel::qt {

class CaptionBox : public QFrame {
  public:
    explicit CaptionBox(QWidget* parent);
    ~CaptionBox() override;

    void SetCaption(const QString& caption);
    const QString& Caption() const { return m_caption; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    // A caption laid out for the box: its document, and how far it is scrolled down when it
    // is taller than the box, so that it is clipped evenly above and below.
    struct Layout {
        std::unique_ptr<QTextDocument> Document;
        int Scrolled = 0;
    };
    const Layout& LayoutOf(const QString& caption);

    QString m_caption;
    std::unordered_map<QString, Layout> m_layouts;  // by size and caption, for the present font
};

// Installs the reader of caption boxes once per process.
void InstallCaptionBoxAccessibility();

}  // namespace quovel::qt
