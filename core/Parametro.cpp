/*
 * Holds a parameter's declared data and edited values; Carregar asks the system object for the
 * PARAM value of its group and key.
 */
#include "core/Parametro.h"

#include "core/Sistema.h"

TParametro::TParametro(QString grupo, QString chave, QStringList opcoes, QString formularios,
                       QString descricao)
    : m_grupo(std::move(grupo))
    , m_chave(std::move(chave))
    , m_opcoes(std::move(opcoes))
    , m_formularios(std::move(formularios))
    , m_descricao(std::move(descricao)) {}

QString TParametro::Carregar() const {
    return GetSistema().ReadParam(m_grupo, m_chave);
}
