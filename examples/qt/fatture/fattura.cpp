#include "fattura.h"

#include <map>

#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "qor/qt.h"

using qor::Text;
using qor::Variant;

namespace {

// The customers as the old program kept them: code|name|city.
const char16_t* const kClienti[] = {
    u"C001|Ferramenta Rossi s.n.c.|Bergamo",
    u"C002|Studio Verdi & Associati|Torino",
    u"C003|Panificio Esposito|Napoli",
    u"C004|Cartoleria Bruno|Bologna",
};

// The lines of the invoice: code|description|quantity|price|VAT rate.
const char16_t* const kRighe[] = {
    u"A101|Risma carta A4 80 g|10|4,35|22",
    u"A205|Toner stampante laser|2|68,90|22",
    u"B310|Raccoglitori ad anelli|12|2,15|22",
    u"S001|Assistenza tecnica (ore)|3|45|22",
    u"L050|Manuale d'uso stampato|1|18,5|4",
};

QString qs(const Text& t) { return QString::fromUtf16(t.data(), static_cast<qsizetype>(t.size())); }

}  // namespace

Fattura::Fattura(qor::Cl_QOR& q) : q_(q), self_(qor::qt::form(this)) {
  setObjectName(QStringLiteral("FrmFattura"));
  setWindowTitle(QStringLiteral("Fattura"));
  const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);

  clienti_ = new QComboBox;
  clienti_->setObjectName(QStringLiteral("CmbClienti"));
  data_ = new QLineEdit;
  data_->setObjectName(QStringLiteral("TxtData"));
  data_->setInputMask(QStringLiteral("00/00/0000;_"));
  data_->setFont(fixed);
  data_->setMaximumWidth(140);
  numero_ = new QLineEdit;
  numero_->setObjectName(QStringLiteral("TxtNumero"));
  numero_->setProperty("Tag", QStringLiteral("N"));
  numero_->setMaximumWidth(100);
  intestazione_ = new QLabel;
  intestazione_->setFont(fixed);
  righe_ = new QListWidget;
  righe_->setObjectName(QStringLiteral("LstRighe"));
  righe_->setFont(fixed);
  imponibile_ = new QLabel;
  iva_ = new QLabel;
  totale_ = new QLabel;
  for (QLabel* l : {imponibile_, iva_, totale_}) {
    l->setFont(fixed);
    l->setAlignment(Qt::AlignRight);
  }
  QFont bold = fixed;
  bold.setBold(true);
  totale_->setFont(bold);

  auto* testata = new QGridLayout;
  testata->addWidget(new QLabel(QStringLiteral("Cliente")), 0, 0);
  testata->addWidget(clienti_, 0, 1, 1, 3);
  testata->addWidget(new QLabel(QStringLiteral("Numero")), 1, 0);
  testata->addWidget(numero_, 1, 1);
  testata->addWidget(new QLabel(QStringLiteral("Data")), 1, 2, Qt::AlignRight);
  testata->addWidget(data_, 1, 3);
  testata->setColumnStretch(1, 1);

  auto* totali = new QGridLayout;
  const char* titoli[] = {"Imponibile", "IVA", "Totale fattura"};
  QLabel* valori[] = {imponibile_, iva_, totale_};
  for (int i = 0; i < 3; ++i) {
    totali->addWidget(new QLabel(QString::fromUtf8(titoli[i])), i, 1, Qt::AlignRight);
    totali->addWidget(valori[i], i, 2);
  }
  totali->setColumnStretch(0, 1);

  auto* esporta = new QPushButton(QStringLiteral("Esporta righe"));
  auto* chiudi = new QPushButton(QStringLiteral("Chiudi"));
  auto* pulsanti = new QHBoxLayout;
  pulsanti->addStretch(1);
  pulsanti->addWidget(esporta);
  pulsanti->addWidget(chiudi);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(testata);
  layout->addSpacing(6);
  layout->addWidget(intestazione_);
  layout->addWidget(righe_, 1);
  layout->addLayout(totali);
  layout->addLayout(pulsanti);

  // The date typed as far as the user cared: the rest is today's, when the
  // field is left.
  auto data = qor::qt::textBox(data_);
  qor::qt::onLostFocus(data_, [this, data] { q_.LostFocusDate(Variant(data)); });
  connect(chiudi, &QPushButton::clicked, this, &QWidget::close);
  connect(esporta, &QPushButton::clicked, this,
          [this] { q_.Lst2TxtPth(qor::qt::listBox(righe_), u"|Righe della fattura", Text()); });

  // Where the user left the form last time; never smaller than this.
  int32_t h0 = 6000, w0 = 9600;
  resize(640, 400);
  q_.FormSizeLOAD(self_, h0, w0);
}

void Fattura::fill() {
  auto clienti = qor::qt::comboBox(clienti_);
  for (const char16_t* c : kClienti) {
    Variant args[] = {Variant(q_.GetPipeStr(c, 1) + u"|" + q_.GetPipeStr(c, 2) + u" - " + q_.GetPipeStr(c, 3))};
    clienti->call(u"AddItem", args);
  }
  q_.Set_CmbPos(clienti, q_.QualeCmb(clienti, u"C003"));
  q_.SetComboWidth(clienti, 360);
  numero_->setText(QStringLiteral("27"));
  data_->setText(QStringLiteral("15/01/27"));
  q_.LostFocusDate(Variant(qor::qt::textBox(data_)));

  auto col = [&](const Text& t, int16_t n, bool right) {
    return right ? q_.MettiADes(t, n) : q_.MettiASin(t, n);
  };
  intestazione_->setText(qs(col(u"Cod.", 6, false) + col(u"Descrizione", 26, false) +
                            col(u"Q.tà", 5, true) + col(u"Prezzo", 10, true) +
                            col(u"Importo", 12, true) + col(u"IVA", 5, true)));
  auto righe = qor::qt::listBox(righe_);
  // The VAT is worked out on the taxable amount of each rate, not line by
  // line, as an invoice states it.
  double imponibile = 0, iva = 0;
  std::map<double, double> perAliquota;
  for (const char16_t* r : kRighe) {
    const double quantita = q_.ToNumber(Variant(q_.GetPipeStr(r, 3)));
    const double prezzo = q_.ToNumber(Variant(q_.GetPipeStr(r, 4)));
    const double aliquota = q_.ToNumber(Variant(q_.GetPipeStr(r, 5)));
    const double importo = q_.Arrot(quantita * prezzo, 0.01);
    imponibile += importo;
    perAliquota[aliquota] += importo;
    bool gruppi = true;
    Variant args[] = {Variant(col(q_.GetPipeStr(r, 1), 6, false) + col(q_.GetPipeStr(r, 2), 26, false) +
                              q_.FmtNum(Variant(quantita), 5) + q_.FmtNum(Variant(prezzo), 10, 2) +
                              q_.FmtNum(Variant(importo), 12, 2, gruppi) +
                              col(q_.GetPipeStr(r, 5) + u"%", 5, true))};
    righe->call(u"AddItem", args);
  }
  for (const auto& [aliquota, base] : perAliquota)
    iva += q_.CalcIVA(q_.Arrot(base, 0.01), static_cast<float>(aliquota));
  // The list scrolls sideways over its longest row.
  q_.AllargaList(righe, 0);
  bool gruppi = true;
  imponibile_->setText(qs(q_.FmtNum(Variant(imponibile), 14, 2, gruppi)));
  iva_->setText(qs(q_.FmtNum(Variant(iva), 14, 2, gruppi)));
  totale_->setText(qs(q_.FmtNum(Variant(q_.Arrot(imponibile + iva, 0.01)), 14, 2, gruppi)));
}

void Fattura::closeEvent(QCloseEvent* e) {
  q_.FormSizeSAVE(self_);
  QWidget::closeEvent(e);
}

void Fattura::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  paintBackground();
}

// A light gradient behind the fields: blue-grey at the top, white at two
// thirds, a pale blue at the bottom.
void Fattura::paintBackground() {
  self_->call(u"Cls", {});
  int16_t r2 = 255, g2 = 255, b2 = 255, r3 = 214, g3 = 226, b3 = 240;
  q_.FadeForm2(Variant(self_), 196, 210, 228, true, r2, g2, b2, 66, r3, g3, b3);
  // The gradient stops short of the bottom (it leaves room for a frame
  // that a Qt form's height does not count): the form's own colour there
  // is the last one.
  QPalette p = palette();
  p.setColor(QPalette::Window, QColor(r3, g3, b3));
  setPalette(p);
}
