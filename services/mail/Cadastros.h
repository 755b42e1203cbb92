#pragma once

#include <QStringList>

// The e-mail addresses of the registers the e-mail screen picks recipients
// from, for "Selecionar Todos com Endereço de Email".
namespace Mail {

enum class TCadastro { Cliente, Fornecedor, Representante };

// Every non-empty address of the register, on the main connection.
QStringList TodosComEmail(TCadastro cadastro);
// The address of one customer; empty when it has none.
QString EmailDoCliente(int codigo);
// The kind a recipient of the register is listed with: "Cliente", ...
QString TipoDe(TCadastro cadastro);

} // namespace Mail
