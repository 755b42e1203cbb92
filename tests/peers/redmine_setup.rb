# The test tracker's fixed data, loaded into a fresh database by redmine.ru
# before the server answers. Ids are chosen because the program relies on
# them: projects 124 (customer tickets) and 83 (internal support), trackers
# 40/15/8, the statuses of the ticket search, priority 2, watcher 17 and the
# issue custom fields 4 to 7.
api_key = ENV.fetch('SORVANE_REDMINE_KEY')
admin_password = ENV.fetch('SORVANE_REDMINE_PASSWORD')

ActiveRecord::Base.transaction do
  # The package's default data (English names, other ids) makes way.
  WorkflowRule.delete_all
  Tracker.delete_all
  IssueStatus.delete_all
  IssuePriority.delete_all

  Setting.rest_api_enabled = '1'
  Setting.attachment_max_size = ENV.fetch('SORVANE_REDMINE_MAX_KB', '64')
  Setting.default_language = 'pt-BR'

  statuses = {}
  [[1, 'Nova', false], [2, 'Em andamento', false], [3, 'Resolvida', false], [5, 'Fechada', true],
   [6, 'Rejeitada', true], [7, 'Pendente', false], [8, 'Pausada', false]].each_with_index do |(id, name, closed), i|
    s = IssueStatus.new(name: name, is_closed: closed)
    s.id = id
    s.position = i + 1
    s.save!
    statuses[id] = s
  end

  [[1, 'Baixa'], [2, 'Normal'], [3, 'Alta'], [4, 'Urgente']].each_with_index do |(id, name), i|
    p = IssuePriority.new(name: name, is_default: id == 2, active: true)
    p.id = id
    p.position = i + 1
    p.save!
  end

  trackers = [[40, 'Ticket'], [15, 'Suporte'], [8, 'Backlog']].map do |id, name|
    t = Tracker.new(name: name, default_status: statuses[1])
    t.id = id
    t.save!
    t
  end

  manager = Role.new(name: 'Gerente', assignable: true, permissions: Redmine::AccessControl.permissions.map(&:name))
  manager.save!
  Role.non_member.update!(permissions: [:view_issues, :add_issues, :add_issue_notes, :view_project])
  [manager].each do |role|
    trackers.each do |t|
      statuses.values.each do |from|
        statuses.values.each do |to|
          next if from == to
          WorkflowTransition.create!(role: role, tracker: t, old_status: from, new_status: to)
        end
      end
    end
  end

  [[4, 'Chave'], [5, 'Usuario'], [6, 'Email'], [7, 'Sistema']].each do |id, name|
    cf = IssueCustomField.new(name: name, field_format: 'string', is_for_all: true, is_filter: true,
                              searchable: true, visible: true)
    cf.id = id
    cf.trackers = trackers
    cf.save!
  end

  projects = {}
  [[1, 'Calvora', 'calvora', nil], [2, 'Sistemas', 'sistemas', 1], [83, 'Suporte Interno', 'suporte-interno', 2],
   [124, 'Tickets Clientes', 'tickets-clientes', 1], [30, 'Comercial', 'comercial', nil]].each do |id, name, ident, parent|
    p = Project.new(name: name, identifier: ident, is_public: true)
    p.id = id
    p.trackers = trackers
    p.enabled_module_names = %w(issue_tracking)
    p.save!
    p.set_parent!(projects[parent]) if parent
    projects[id] = p
  end

  admin = User.find_by_login('admin')
  admin.password = admin.password_confirmation = admin_password
  admin.must_change_passwd = false
  admin.mail = 'admin@sorvane.test'
  admin.save!
  Token.where(user_id: admin.id, action: 'api').delete_all
  Token.create!(user: admin, action: 'api').update_column(:value, api_key)

  # Staff: 17 the watcher of internal tasks, 18 a colleague, 19 someone the
  # maker's list does not hold; 20 a customer's requester.
  [[17, 'ana', 'Ana', 'Souza'], [18, 'bruno', 'Bruno', 'Lima'], [19, 'caio', 'Caio', 'Reis'],
   [20, 'carla', 'Carla', 'Dias']].each do |id, login, first, last|
    u = User.new(firstname: first, lastname: last, mail: "#{login}@sorvane.test", language: 'pt-BR')
    u.id = id
    u.login = login
    u.password = u.password_confirmation = admin_password
    u.status = User::STATUS_ACTIVE
    u.save!
  end
  [[17, [83, 2, 1, 30]], [18, [83]], [19, [83]], [1, [83, 124]]].each do |user_id, project_ids|
    project_ids.each do |pid|
      Member.create!(user_id: user_id, project: projects[pid], role_ids: [manager.id])
    end
  end
end
