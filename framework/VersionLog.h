#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QVector>

// The released versions of the program as the maker's version service lists
// them for one screen, and the rules the version history viewer applies to
// them. No widgets and no network here: the reply's bytes come in.

// One released version.
struct TVersaoAplic {
    int versao = 0;
    QDate data;
    QString descricao; // release notes, HTML
    QString empresa;   // the company the release is meant for; empty for all
};

namespace VersionLog {

// The maker's support login: it sees the releases of every company.
extern const QString kUsuarioSuporte;

// The versions of the service's reply, in its order. Raises Exception with
// the reply's message when success is not true, EConvertError for a date
// that is not dd/mm/yyyy, and Exception for a reply that is not the
// service's JSON.
QVector<TVersaoAplic> LerResposta(const QByteArray& reply);

// Whether the user sees the version: the support user every one, anyone
// else those of the installation's company and those for every company.
bool Visivel(const TVersaoAplic& versao, const QString& usuario, const QString& codEmpresa);
QVector<TVersaoAplic> Visiveis(const QVector<TVersaoAplic>& versoes, const QString& usuario,
                               const QString& codEmpresa);

// A version newer than the running program's release number does not apply
// to it yet: the viewer shows it in red.
bool NaoVale(int versao, int release);

// The notes filter for what the user typed: empty when the trimmed text is
// empty, otherwise a contains test on DESCRICAO with the text as a quoted
// literal, so an apostrophe is part of the text and not the end of it.
QString FiltroDescricao(const QString& texto);

} // namespace VersionLog
