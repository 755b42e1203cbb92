#include "services/mail/Cadastros.h"

#include "core/Sistema.h"
#include "db/Statements.h"

namespace Mail {

namespace {

// Empty addresses are skipped: both conditions must hold.
const QString kEmailClientes =
    QStringLiteral("select EMAIL_CL EMAIL from CLIENTE where (EMAIL_CL is not null) and (EMAIL_CL <> '')");
const QString kEmailFornecedores =
    QStringLiteral("select E_MAIL EMAIL from FORNECEDOR where (E_MAIL is not null) and (E_MAIL <> '')");
const QString kEmailRepresentantes = QStringLiteral(
    "select EMAIL_RE EMAIL from REPRESENTANTE where (EMAIL_RE is not null) and (EMAIL_RE <> '')");
// The customer code is bound to :COD as an integer parameter.
const QString kEmailCliente = QStringLiteral("select EMAIL_CL from CLIENTE where COD_CL = :COD");

} // namespace

QString EmailDoCliente(int codigo) {
    TOneShotQuery q(&GetSistema().MainConnection(), kEmailCliente);
    q.ParamByName(QStringLiteral("COD")).setAsInteger(codigo);
    q.Open();
    // With no customer of that code, the result is an empty string.
    return q.Eof() ? QString() : q.Fields(0).AsString();
}

QStringList TodosComEmail(TCadastro cadastro) {
    // Any value other than Cliente or Fornecedor gets the representatives query.
    const QString& sql = cadastro == TCadastro::Cliente      ? kEmailClientes
                         : cadastro == TCadastro::Fornecedor ? kEmailFornecedores
                                                             : kEmailRepresentantes;
    TOneShotQuery q(&GetSistema().MainConnection(), sql);
    q.Open();
    QStringList out;
    // The column is read by the alias EMAIL that all three queries give it. Duplicates are kept,
    // in the order the database returns them.
    for (; !q.Eof(); q.Next())
        out << q.FieldByName(QStringLiteral("EMAIL")).AsString();
    q.Close();
    return out;
}

QString TipoDe(TCadastro cadastro) {
    switch (cadastro) {
    case TCadastro::Cliente:
        return QStringLiteral("Cliente");
    case TCadastro::Fornecedor:
        return QStringLiteral("Fornecedor");
    case TCadastro::Representante:
        return QStringLiteral("Representante");
    }
    // This is reached only for a value outside the three enumerators, and gives an empty string.
    return QString();
}

} // namespace Mail
