#pragma once
// A box that shows a caption the user cannot edit, centred across and down, each word whole,
// in a one-pixel sunken frame: the scanning highlight, which shows the caption of the key it
// lies over. It looks exactly as a read-only multi-line text box with centred text, but each
// caption is laid out and drawn once for the box's size and font, so that the highlight's step
// to the next key only moves it and copies that picture; being opaque, it leaves the keys
// beneath it unpainted.
// Screen readers see a read-only text box holding the caption.
//
// Where the window system can show kept pictures as window backgrounds, the box is shown by
// a window of its own over the keyboard, whose background is the box's picture, and Qt
// never paints the box: a step to the next key then moves that window and names a picture
// the server already holds, and the keys the box uncovers are put back from the keyboard's
// finished picture instead of being painted again. The box itself stays where it was, a
// child of the keyboard, for the pointer, the focus and screen readers.

#include <QFrame>
#include <QImage>
#include <QPixmap>
#include <QString>
#include <cstdint>
#include <unordered_map>

namespace quovel {
class WindowBackgrounds;
}

namespace quovel::qt {

class CaptionBox : public QFrame {
  public:
    explicit CaptionBox(QWidget* parent);
    ~CaptionBox() override;
    CaptionBox(const CaptionBox&) = delete;
    CaptionBox& operator=(const CaptionBox&) = delete;

    void SetCaption(const QString& caption);
    const QString& Caption() const { return m_caption; }
    // Shows the box through backgrounds from now on; null, or a failure of the window system,
    // lets Qt paint it.
    void ShowThrough(WindowBackgrounds* backgrounds);
    // Whether the window system shows the box now, not Qt.
    bool ShownThrough() const;
    // The caption drawn as the box would show it at that size, in device pixels, and a
    // number that changes whenever the look of such pictures may have (font, colours, style).
    QImage PictureAt(const QString& caption, QSize size);
    std::uint64_t PicturesLook() const { return m_look; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    struct Picture {
        QPixmap Pixels;
        std::uint64_t Sent = 0;  // its key with the window system; 0 until sent
    };
    // A caption drawn in the box, frame and all, as the box shows it.
    Picture& PictureOf(const QString& caption);
    QPixmap Draw(const QString& caption, QSize size);
    void DropPictures();
    // Brings the box's window to the box's place, size, picture and visibility.
    void Follow();
    bool ShowPicture(Picture& picture);
    // Qt paints the box again, as where there are no window backgrounds.
    void PaintItself();
    void WatchAncestors();

    QString m_caption;
    // By size and caption, for the present font, colours and style.
    std::unordered_map<QString, Picture> m_pictures;
    qsizetype m_pictureBytes = 0;

    WindowBackgrounds* m_backgrounds = nullptr;  // null: Qt paints the box
    std::uint64_t m_overlay = 0;                 // the window system's window showing the box
    std::uint64_t m_overlayParent = 0;           // the keyboard's window it lies in
    const Picture* m_shown = nullptr;
    std::uint64_t m_lastKey = 0;
    std::uint64_t m_look = 1;
};

// Installs the reader of caption boxes once per process.
void InstallCaptionBoxAccessibility();

}  // namespace quovel::qt
