#pragma once
// The pictures of the monitor windows, drawn once: the indicator lamps
// (LEDblack, LEDgreen, LEDorange, and LEDunknown for one not read yet) and
// the Enable/Disable button faces (PlayGreen, PlayGray, PauseRed, PauseGray);
// and the look of the coloured status and alarm shapes and of the red
// squares of the fault windows.
#include <QColor>
#include <QPixmap>
#include <QString>

class QLabel;
class QWidget;

namespace zq {

// A picture by its holder's name ("LEDgreen", "PlayGray", ...).
QPixmap MonitorPicture(const QString& name);

// The colours of the status and alarm shapes.
enum class LampColour { Green, Yellow, Red };
QColor LampQColor(LampColour c);

// A round shape with a black outline: filled with its colour, or hollow.
// The property "filled" tells tests which.
void SetShapeFilled(QLabel* shape, LampColour colour, bool filled);
// A shape whose bit has not been read: grey in a dotted ring, neither filled
// nor hollow. The property "unknown" tells tests so ("filled" is unset).
void SetShapeUnknown(QLabel* shape);

// A square of the fault windows: pure red, or light grey (192, 192, 192).
// The property "red" tells tests which.
void SetSquareRed(QWidget* square, bool red);
inline const QColor kSquareRed(255, 0, 0);
inline const QColor kSquareGrey(192, 192, 192);

}  // namespace zq
