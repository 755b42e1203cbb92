#pragma once

#include <QStringList>

// One declared company-wide parameter, as the screen-parameters dialog
// edits it: the PARAM row it stands for, its options ("S"/"N" for a switch,
// the declared texts for a list, none for free text), the screens that offer
// it, a description, and its value as loaded and as edited.
class TParametro {
public:
    TParametro(QString grupo, QString chave, QStringList opcoes, QString formularios, QString descricao);

    const QString& Grupo() const { return m_grupo; }
    const QString& Chave() const { return m_chave; }
    const QStringList& Opcoes() const { return m_opcoes; }
    const QString& Formularios() const { return m_formularios; }
    const QString& Descricao() const { return m_descricao; }

    const QString& Valor() const { return m_valor; }
    void SetValor(const QString& valor) { m_valor = valor; }
    const QString& ValorCarregado() const { return m_valorCarregado; }
    void SetValorCarregado(const QString& valor) { m_valorCarregado = valor; }

    // Reads the value from PARAM and returns it; the caller keeps it as the
    // value and as the loaded value.
    QString Carregar() const;

private:
    QString m_grupo;
    QString m_chave;
    QStringList m_opcoes;
    QString m_formularios;
    QString m_descricao;
    QString m_valor;
    QString m_valorCarregado;
};
