# The tav program file carries its settings block: after every link the
# trailer with the factory defaults is appended to it.
add_dependencies(tav settingstrailer)
add_custom_command(TARGET tav POST_BUILD
  COMMAND settingstrailer $<TARGET_FILE:tav>
  COMMENT "Appending the settings trailer to tav")
