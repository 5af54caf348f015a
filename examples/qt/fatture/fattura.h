// The invoice form: a customer chosen from a combo box of pipe rows, the
// invoice lines laid out in fixed columns, a date completed when the user
// leaves its field, the totals with VAT, and the form's place and size kept
// from one run to the next.
#pragma once

#include <QWidget>

#include "qor/cl_qor.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;

class Fattura : public QWidget {
 public:
  explicit Fattura(qor::Cl_QOR& q);
  // The customers, the lines and the totals of the sample invoice.
  void fill();

 protected:
  void closeEvent(QCloseEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void paintBackground();

  qor::Cl_QOR& q_;
  std::shared_ptr<qor::HostObject> self_;
  QComboBox* clienti_;
  QLineEdit* data_;
  QLineEdit* numero_;
  QLabel* intestazione_;
  QListWidget* righe_;
  QLabel* imponibile_;
  QLabel* iva_;
  QLabel* totale_;
};
