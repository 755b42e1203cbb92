/*
 * A small tool-window dialog that lists database descriptions in a read-only combo box and reports
 * which one the user confirmed. Escolher builds the dialog without an owner and runs it modally.
 * Once Entrar accepts it, Escolher reads the combo's current index; Cancelar or closing the window
 * rejects it, and Escolher then gives no value. The index is the entry's position in the list
 * passed in.
 */
#include "framework/frmSelecionarBanco.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The picture across the top: the ERP's name on the house colours.
QPixmap logo() {
    // A 320 by 64 picture; the gradient runs across its whole width, from the left edge to the
    // right.
    QPixmap picture(320, 64);
    QPainter painter(&picture);
    QLinearGradient gradient(0, 0, picture.width(), 0);
    gradient.setColorAt(0, QColor(0x1f, 0x3a, 0x5f));
    gradient.setColorAt(1, QColor(0x3f, 0x7c, 0xac));
    painter.fillRect(picture.rect(), gradient);
    QFont font = painter.font();
    font.setPointSize(24);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    // The text starts 16 pixels in from the left and is centred in the 64-pixel height.
    painter.drawText(picture.rect().adjusted(16, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                     QStringLiteral("Oru"));
    return picture;
}

} // namespace

TfrmSelecionarBanco::TfrmSelecionarBanco(const QStringList& descriptions, QWidget* owner)
    : QDialog(owner, Qt::Tool), m_cbSelecionarEmpresa(new QComboBox(this)) {
    setObjectName(QStringLiteral("frmSelecionarBanco"));
    setWindowTitle(QStringLiteral("Selecionar empresa"));

    auto* imgLogo = new QLabel(this);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    imgLogo->setPixmap(logo());
    imgLogo->setScaledContents(true);
    auto* lbSelecione = new QLabel(QStringLiteral("Selecione uma empresa"), this);
    lbSelecione->setObjectName(QStringLiteral("lbSelecione"));
    m_cbSelecionarEmpresa->setObjectName(QStringLiteral("cbSelecionarEmpresa"));
    m_cbSelecionarEmpresa->setEditable(false); // only its own items
    m_cbSelecionarEmpresa->addItems(descriptions);
    // With no descriptions the index is -1, and Entrar then makes Escolher return -1 rather than
    // no value.
    m_cbSelecionarEmpresa->setCurrentIndex(descriptions.isEmpty() ? -1 : 0);

    auto* btEntrar = new QPushButton(QStringLiteral("Entrar"), this);
    btEntrar->setObjectName(QStringLiteral("btEntrar"));
    // As the default button, Entrar also answers the Enter key.
    btEntrar->setDefault(true);
    auto* btCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    btCancelar->setObjectName(QStringLiteral("btCancelar"));
    connect(btEntrar, &QPushButton::clicked, this, &QDialog::accept);
    connect(btCancelar, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btEntrar);
    buttons->addWidget(btCancelar);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(imgLogo);
    layout->addWidget(lbSelecione);
    layout->addWidget(m_cbSelecionarEmpresa);
    layout->addLayout(buttons);
    // The dialog takes the layout's size, and the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

int TfrmSelecionarBanco::ItemIndex() const {
    return m_cbSelecionarEmpresa->currentIndex();
}

std::optional<int> TfrmSelecionarBanco::Escolher(const QStringList& descriptions) {
    TfrmSelecionarBanco dialog(descriptions);
    // A dialog without owner is centred on the screen.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // Read after exec returns, while the local dialog still exists.
    return dialog.ItemIndex();
}
