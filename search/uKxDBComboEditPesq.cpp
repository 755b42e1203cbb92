/*
 * Data-aware variant of the search editor. It starts in single-code mode. SetDataField swaps any
 * earlier field link for a new one. The description goes either through the base class to the
 * plain edit, or into the field behind the DB edit.
 */
#include "search/uKxDBComboEditPesq.h"

#include "components/FieldDataLink.h"
#include "core/Dialogs.h"
#include "db/ClientDataSet.h"

TKxDBComboEditPesq::TKxDBComboEditPesq(QWidget* parent) : TKxComboEditPesq(parent) {
    SetPermitirApenasUmCodigo(true);
}

void TKxDBComboEditPesq::SetDataField(TClientDataSet* dataSet, const QString& fieldName) {
    // Only a direct child link is deleted; links inside nested widgets are kept. The new link is
    // created with the box as its parent.
    delete findChild<TDBEditLink*>(QString(), Qt::FindDirectChildrenOnly);
    new TDBEditLink(this, dataSet, fieldName);
}

bool TKxDBComboEditPesq::ConferirDestino() const {
    // Exactly one of the two destinations must be set; having neither or both shows an error and
    // stops the look-up.
    if (!Descricao_Edit() && !m_descricaoDBEdit) {
        Dialogs::Error(
            QStringLiteral("A propriedade Descricao_Edit ou Descricao_DBEdit deve ser preenchida!"));
        return false;
    }
    if (Descricao_Edit() && m_descricaoDBEdit) {
        Dialogs::Error(QStringLiteral(
            "Não é possível preencher a Descricao_Edit e Descricao_DBEdit no mesmo Componente!"));
        return false;
    }
    return true;
}

void TKxDBComboEditPesq::MostrarDescricao(const QString& descricao) {
    if (!m_descricaoDBEdit) {
        TKxComboEditPesq::MostrarDescricao(descricao);
        return;
    }
    const auto* link = m_descricaoDBEdit->findChild<TDBEditLink*>(QString(), Qt::FindDirectChildrenOnly);
    TClientField* field = link ? link->Field() : nullptr;
    const TDataSetState state = field ? field->DataSet()->State() : TDataSetState::dsInactive;
    // The field is written only while its dataset is in edit or insert; an empty description
    // clears the field rather than storing an empty string. In any other case, including when
    // there is no link or no field, only the edit's text changes.
    if (state == TDataSetState::dsEdit || state == TDataSetState::dsInsert) {
        if (descricao.isEmpty())
            field->Clear();
        else
            field->setAsString(descricao);
        return;
    }
    m_descricaoDBEdit->setText(descricao);
}
