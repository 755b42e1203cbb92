#pragma once

#include "search/uKxComboEditPesq.h"

class TClientDataSet;

// The search editor bound to a field of a client dataset. One code by
// default; the description may go to a plain edit or to a data-aware one
// (Descricao_DBEdit), whose field receives it while its dataset is being
// edited.
class TKxDBComboEditPesq : public TKxComboEditPesq {
    Q_OBJECT
public:
    explicit TKxDBComboEditPesq(QWidget* parent = nullptr);

    // Binds the box to the field (a TDBEditLink).
    void SetDataField(TClientDataSet* dataSet, const QString& fieldName);

    // An edit bound to a field by its own TDBEditLink.
    QLineEdit* Descricao_DBEdit() const { return m_descricaoDBEdit; }
    void SetDescricao_DBEdit(QLineEdit* edit) { m_descricaoDBEdit = edit; }

protected:
    bool DataAware() const override { return true; }
    // The form's designer fills a new editor's text with its name.
    bool ConsultaSuspensa() const override { return text() == objectName(); }
    bool ConferirDestino() const override;
    void MostrarDescricao(const QString& descricao) override;

private:
    QPointer<QLineEdit> m_descricaoDBEdit;
};
