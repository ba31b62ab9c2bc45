; UPCASE - turns the letters a to z of a string into capitals.
; In:  DS:SI the string, ended by 0.
        .MODEL SMALL
        .CODE
        PUBLIC UpCase
UpCase  PROC
        push si
next:   mov  al, [si]
        or   al, al
        jz   done
        cmp  al, 'a'
        jb   skip
        cmp  al, 'z'
        ja   skip
        sub  al, 'a' - 'A'
        mov  [si], al
skip:   inc  si
        jmp  next
done:   pop  si
        ret
UpCase  ENDP
        END
