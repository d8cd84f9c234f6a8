#pragma once
// Minimum distance of a feed-to-sensor move: the steps the motor travels while
// it decelerates from the velocity to rest. Recalculates as the user types.
#include <QString>
#include <QWidget>
#include <memory>

namespace Ui {
class Calculator;
}

namespace zq {

// DI = Int(VE^2 / 2 / DE x MR + 0.5), at least 1; "N/A" when it cannot be
// worked out (zero deceleration, overflow, no resolution).
QString MinimumDistanceText(const QString& ve, const QString& de, const QString& mr);


class Calculator : public QWidget {
  Q_OBJECT
 public:
  explicit Calculator(QWidget* parent = nullptr);
  ~Calculator() override;

  void DoCalc();
  Ui::Calculator* ui() const { return ui_.get(); }

 private:
  std::unique_ptr<Ui::Calculator> ui_;
};

}  // namespace zq
