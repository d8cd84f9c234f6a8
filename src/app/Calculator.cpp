/*
 * Works out a stopping distance in motor steps from velocity, deceleration and resolution, and
 * shows it in a small window. A change to an input runs DoCalc, which hands the raw texts to
 * MinimumDistanceText; that function does the parsing and reports what it cannot work out as N/A
 * in the result itself.
 */
#include "app/Calculator.h"

#include <QRegularExpression>
#include <cmath>

#include "common/DialogHelpers.h"
#include "common/FormRegistry.h"
#include "ui_Calculator.h"

namespace zq {

QString MinimumDistanceText(const QString& ve, const QString& de, const QString& mr) {
  const QString na = QStringLiteral("N/A");
  if (mr.trimmed().isEmpty()) return na;
  const double v = LeadingNumber(ve);
  const double d = LeadingNumber(de);
  const double r = LeadingNumber(mr);
  if (d == 0) return na;
  // Adding 0.5 before the floor rounds to the nearest step: v = 10, d = 100, r = 20000 gives
  // 10000.5, so 10000.
  double di = std::floor(v * v / 2 / d * r + 0.5);
  if (!std::isfinite(di)) return na;
  if (di < 1) di = 1;
  if (di < 1e15) return QString::number(di, 'f', 0);
  // Very large results in exponent form, as the drive's own tools print them.
  QString s = QString::number(di, 'E', 14);
  // Strips the mantissa's trailing zeros, and the point too when no decimals remain:
  // 2.00000000000000E+15 becomes 2E+15.
  static const QRegularExpression zeros(QStringLiteral("\\.?0+E"));
  s.replace(zeros, QStringLiteral("E"));
  return s;
}

Calculator::Calculator(QWidget* parent) : QWidget(parent, Qt::Window), ui_(new Ui::Calculator) {
  ui_->setupUi(this);
  FormRegistry::instance().Register(this, QStringLiteral("Calculator"));
  // Load: the list is filled once; reopening keeps what the user chose.
  if (ui_->MR->count() < 16) {
    const char* values[] = {"200",   "400",   "1000",  "2000",  "5000",  "10000",
                            "12800", "18000", "20000", "21600", "25000", "25400",
                            "25600", "36000", "50000", "50800"};
    for (const char* v : values) ui_->MR->addItem(QString::fromLatin1(v));
    // Index 8 is 20000. It is set before the signals are connected, so the first calculation is
    // the DoCalc call below.
    ui_->MR->setCurrentIndex(8);
  }
  connect(ui_->VE, &QLineEdit::textChanged, this, [this] { DoCalc(); });
  connect(ui_->DE, &QLineEdit::textChanged, this, [this] { DoCalc(); });
  connect(ui_->MR, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { DoCalc(); });
  connect(ui_->OK, &QPushButton::clicked, this, &QWidget::hide);
  DoCalc();
}

Calculator::~Calculator() = default;

void Calculator::DoCalc() {
  const QString mr = ui_->MR->currentIndex() < 0 ? QString() : ui_->MR->currentText();
  ui_->DI->setText(MinimumDistanceText(ui_->VE->text(), ui_->DE->text(), mr));
}

}  // namespace zq
