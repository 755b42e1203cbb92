-- @ access: users by name !index
Select * from Usuarios where NOME_US =:NOME order by NOME_US

-- @ access: users by name, composed !index
SELECT * FROM USUARIOS WHERE NOME_US = 'D''AVILA'

-- @ access: branch permissions
Select * from filial_usuarios
order by usuario_fu

-- @ access: group code by description !index
Select CODIGO_GR
from Grupos
where DESC_GR = :DESC_GRUPO

-- @ access: user names
Select NOME_US from USUARIOS order by NOME_US

-- @ search: users
select u.nome_us
from usuarios u
WHERE UPPER(NOME_US) STARTING WITH UPPER(:TEXTO)
ORDER BY NOME_US

-- @ tracker: ticket requester !index
SELECT NOME_COMPLETO_US, EMAIL_US FROM USUARIOS WHERE NOME_US = :NOME_US

-- @ tracker: ticket requester saved
UPDATE USUARIOS SET NOME_COMPLETO_US = :NOME_COMPLETO_US, EMAIL_US = :EMAIL_US WHERE NOME_US = :NOME_US
