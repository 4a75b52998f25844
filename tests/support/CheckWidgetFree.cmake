# cmake -DLIB=<libswmodel.a> -P CheckWidgetFree.cmake
# Fails when the library's objects need a symbol of Qt Widgets, Print Support
# or Network: the widget-free library must link with Qt Core and Gui alone.
find_program(NM nm REQUIRED)
execute_process(COMMAND ${NM} -C -u ${LIB} OUTPUT_VARIABLE undefined RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "nm failed on ${LIB}")
endif()
string(REGEX MATCHALL "[^\n]*[^A-Za-z_](QWidget|QApplication|QAbstractButton|QDialog|QMessageBox|QPrinter|QPrintDialog|QNetwork|QTcpSocket|QHostAddress|QSoundEffect)[^\n]*" bad "${undefined}")
if(bad)
  list(REMOVE_DUPLICATES bad)
  string(REPLACE ";" "\n" bad "${bad}")
  message(FATAL_ERROR "swmodel needs symbols outside Qt Core and Gui:\n${bad}")
endif()
string(LENGTH "${undefined}" n)
if(n EQUAL 0)
  message(FATAL_ERROR "nm listed nothing for ${LIB}: nothing was checked")
endif()
message(STATUS "swmodel names no Widgets, Print Support or Network symbol")
