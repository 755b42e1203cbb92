# Rack start-up of the test tracker (run by redmine.py as www-data): the
# application on the database and file folder of this run, with the fixed
# data loaded first when the database is new.
require '/usr/share/redmine/config/environment'

Attachment.storage_path = ENV.fetch('SORVANE_REDMINE_FILES')
load File.join(__dir__, 'redmine_setup.rb') if ENV['SORVANE_REDMINE_SETUP'] == '1'

run Rails.application
