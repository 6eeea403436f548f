# Read by ctest after the tests of test_acceptance are discovered. The tests that write job
# applications on the shared MariaDB test server never run at the same time: an application row
# has no client or week of its own that would keep the tests' rows apart.
foreach(test IN LISTS test_acceptance_TESTS)
  if(test MATCHES "^Engines/(CoverRoadTest\\.|HostileInputTest\\.JobApplicationWindow/|FieldReadingsTest\\.)[^ ]*(MariaDB|Server) ")
    set_tests_properties("${test}" PROPERTIES RESOURCE_LOCK Cover1OnServer)
  endif()
endforeach()
